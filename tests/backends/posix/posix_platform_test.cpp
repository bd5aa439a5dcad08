// Web addresses reach the spawned opener as one argument, untouched by any shell; the desktop has
// no settings page and says so.
#include "backends/posix/desktop_settings_page.h"
#include "backends/posix/program_web_opener.h"
#include "engine/core/log.h"
#include "gtest/gtest.h"
#include "recording_program.h"

namespace stagehand::posix {
namespace {

// Sends web addresses through the platform hook to a recording script in place of a real opener,
// and reads back what the script was given. SetUp() installs the opener and keeps the one it
// replaces; TearDown() puts that one back, so the global hook does not outlive the test. dir is
// declared before opener because the script is written into it.
class ProgramWebOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous =
            platform::useWebAddressOpener(std::make_unique<ProgramWebOpener>(opener.program()));
    }
    void TearDown() override { platform::useWebAddressOpener(std::move(previous)); }
    std::string recorded() { return opener.recorded(); }
    testing::TempFolder dir{"web"};
    RecordingProgram opener{dir};
    std::unique_ptr<platform::WebAddressOpener> previous;
    LogCapture logs;
};

TEST_F(ProgramWebOpenerTest, AddressIsOneArgumentEvenWithShellCharacters) {
    const std::string address = "https://example.org/a b;echo pwned&x=$(id)";
    ASSERT_TRUE(platform::openWebAddress(address));
    // The leading 1 is the argument count: a shell would have split the address at the space and
    // the semicolon.
    EXPECT_EQ(recorded(), "1\n" + address + "\n");
}

TEST_F(ProgramWebOpenerTest, OptionLikeAndEmptyAddressesNeverReachTheProgram) {
    EXPECT_FALSE(platform::openWebAddress("--help"));
    EXPECT_FALSE(platform::openWebAddress(""));
    EXPECT_EQ(logs.count("Refused to open the web address"), 2u);
    ASSERT_TRUE(platform::openWebAddress("https://example.org"));
    // A refused address that had still started the script would have left its own record.
    EXPECT_EQ(recorded(), "1\nhttps://example.org\n");  // the first call that ran it
}

TEST_F(ProgramWebOpenerTest, MissingOpenerIsALogLine) {
    // Called directly, not through the hook, so the failed start itself is what gets tested.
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
