// End-to-end tests of the app shell: the main menu, the text screens, a help pop-up, the back key,
// the usage log on handhelds.
#include <fstream>

#include "app_run.h"

namespace stagehand {
namespace {

TEST_F(AppRun, TheMenuTextScreensAndAHelpPopUpWorkAsAPersonUsesThem) {
    const AppResult r = run("--script '" STAGEHAND_E2E_SCRIPTS "/shell.txt'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(out / "main-menu.png"));
    EXPECT_TRUE(fs::exists(out / "help-popup.png"));
    // The back key reloaded the menu instead of quitting after the help.
    EXPECT_NE(r.output.find("Script shell.txt finished"), std::string::npos) << r.output;
}

TEST_F(AppRun, TheBackKeyOnTheMenuQuitsWithStatusZero) {
    const AppResult r =
        runScript("wait 2\nexpect-scene Main\nkey back\nwait 30\nexpect-scene Never\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("Never"), std::string::npos) << r.output;
}

TEST_F(AppRun, ScreenViewsAreLoggedOnHandheldsAndNotOnDesktops) {
    const std::string script = "wait 0.5s\ntap \"About\"\nwait 0.5s\nkey back\nwait 0.5s\n";
    const fs::path usage = out / "data" / "stagehand" / "usage.jsonl";
    AppResult r = runScript(script);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(fs::exists(usage));
    EXPECT_EQ(r.output.find("Usage statistics started"), std::string::npos) << r.output;

    r = runScript(script, "--device handheld");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Usage statistics started"), std::string::npos) << r.output;
    std::ifstream in(usage);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        names.push_back(nlohmann::json::parse(line).at("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"About", "Main"}));
}

}  // namespace
}  // namespace stagehand
