// Web addresses reach the spawned opener as one argument, untouched by any shell; the desktop has
// no settings page and says so.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "backends/posix/desktop_settings_page.h"
#include "backends/posix/program_web_opener.h"
#include "engine/core/log.h"
#include "gtest/gtest.h"
#include "temp_folder.h"

namespace stagehand::posix {
namespace {

class ProgramWebOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A stand-in opener that writes its argument count and arguments, one a line.
        dir.write("opener", "#!/bin/sh\n{ echo $#; for a in \"$@\"; do echo \"$a\"; done; } > '" +
                                (dir / "args.tmp").string() + "'\nmv '" +
                                (dir / "args.tmp").string() + "' '" + (dir / "args").string() +
                                "'\n");
        std::filesystem::permissions(dir / "opener", std::filesystem::perms::owner_all);
        previous = platform::useWebAddressOpener(
            std::make_unique<ProgramWebOpener>((dir / "opener").string()));
    }
    void TearDown() override { platform::useWebAddressOpener(std::move(previous)); }
    // The recorded lines, once the opener has written them (bounded wait).
    std::string recorded() {
        for (int i = 0; i < 500 && !std::filesystem::exists(dir / "args"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(dir / "args");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    testing::TempFolder dir{"web"};
    std::unique_ptr<platform::WebAddressOpener> previous;
    LogCapture logs;
};

TEST_F(ProgramWebOpenerTest, AddressIsOneArgumentEvenWithShellCharacters) {
    const std::string address = "https://example.org/a b;echo pwned&x=$(id)";
    ASSERT_TRUE(platform::openWebAddress(address));
    EXPECT_EQ(recorded(), "1\n" + address + "\n");
}

TEST_F(ProgramWebOpenerTest, OptionLikeAndEmptyAddressesNeverReachTheProgram) {
    EXPECT_FALSE(platform::openWebAddress("--help"));
    EXPECT_FALSE(platform::openWebAddress(""));
    EXPECT_EQ(logs.count("Refused to open the web address"), 2u);
    ASSERT_TRUE(platform::openWebAddress("https://example.org"));
    EXPECT_EQ(recorded(), "1\nhttps://example.org\n");  // the first call that ran it
}

TEST_F(ProgramWebOpenerTest, MissingOpenerIsALogLine) {
    ProgramWebOpener missing((dir / "no-such-program").string());
    EXPECT_FALSE(missing.open("https://example.org"));
    EXPECT_TRUE(logs.contains("Could not start"));
}

TEST(DesktopSettingsPageTest, OnADesktopThereIsNoPageAndTheLogSaysSo) {
    LogCapture logs;
    DesktopSettingsPage page;
    EXPECT_FALSE(page.open());
    EXPECT_TRUE(logs.contains("There is no system settings page for Stagehand here"));
}

}  // namespace
}  // namespace stagehand::posix
