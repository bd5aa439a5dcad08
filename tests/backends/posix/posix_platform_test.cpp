// Web addresses reach the opener as one argument, untouched by any shell.
#include "engine/platform/web_address.h"

#include "engine/platform/app_settings_page.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "gtest/gtest.h"

namespace stagehand::platform {
namespace {

class WebAddressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("stagehand-web-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // A stand-in opener that writes its argument count and arguments, one a line.
        std::ofstream(dir / "opener")
            << "#!/bin/sh\n{ echo $#; for a in \"$@\"; do echo \"$a\"; done; } > '"
            << (dir / "args.tmp").string() << "'\nmv '" << (dir / "args.tmp").string() << "' '"
            << (dir / "args").string() << "'\n";
        std::filesystem::permissions(dir / "opener", std::filesystem::perms::owner_all);
        setWebOpener((dir / "opener").string());
    }
    void TearDown() override {
        setWebOpener("xdg-open");
        std::filesystem::remove_all(dir);
    }
    // The recorded lines, once the opener has written them (bounded wait).
    std::string recorded() {
        for (int i = 0; i < 500 && !std::filesystem::exists(dir / "args"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(dir / "args");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::filesystem::path dir;
    LogCapture logs;
};

TEST_F(WebAddressTest, AddressIsOneArgumentEvenWithShellCharacters) {
    const std::string address = "https://example.org/a b;echo pwned&x=$(id)";
    ASSERT_TRUE(openWebAddress(address));
    EXPECT_EQ(recorded(), "1\n" + address + "\n");
}

TEST_F(WebAddressTest, OptionLikeAndEmptyAddressesAreRefused) {
    EXPECT_FALSE(openWebAddress("--help"));
    EXPECT_FALSE(openWebAddress(""));
    EXPECT_EQ(logs.count("Refused to open the web address"), 2u);
}

TEST_F(WebAddressTest, MissingOpenerIsALogLine) {
    setWebOpener((dir / "no-such-program").string());
    EXPECT_FALSE(openWebAddress("https://example.org"));
    EXPECT_TRUE(logs.contains("Could not start"));
}

TEST(AppSettingsPageTest, OnADesktopThereIsNoPageAndTheLogSaysSo) {
    LogCapture logs;
    EXPECT_FALSE(openAppSettingsPage());
    EXPECT_TRUE(logs.contains("There is no system settings page for Stagehand here"));
}

}  // namespace
}  // namespace stagehand::platform
