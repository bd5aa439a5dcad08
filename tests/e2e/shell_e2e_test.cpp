// End-to-end tests of the app shell: the main menu, the text screens, a help pop-up, the back key,
// the usage log on handhelds.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <tuple>

#include "app_run.h"
#include "engine/render/image.h"

namespace stagehand {
namespace {

// The script drives the whole visit, so this test checks only its traces: the exit status, the two
// pictures it leaves in the output folder and the closing line in the log.
TEST_F(AppRun, TheMenuTextScreensAndAHelpPopUpWorkAsAPersonUsesThem) {
    const AppResult r = run("--script '" STAGEHAND_E2E_SCRIPTS "/shell.txt'");
    // A run that failed may have left no pictures, so the test stops here and shows the app's
    // output.
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(out / "main-menu.png"));
    EXPECT_TRUE(fs::exists(out / "help-popup.png"));
    // The back key reloaded the menu instead of quitting after the help.
    EXPECT_NE(r.output.find("Script shell.txt finished"), std::string::npos) << r.output;
}

// A desktop window of the size asked keeps it: the portrait menu and meter are drawn in a
// centred box of the window's height (pillar-boxed), where taps reach them.
TEST_F(AppRun, AWindowOfTheSizeAskedKeepsItAndPillarBoxesAPortraitScreen) {
    const AppResult r = runScript(
        "wait 1s\ndump menu\ntap \"Sound Level Meter\"\nwait 1s\nexpect-scene "
        "SoundLevelMeter\ndump meter\nquit\n",
        "--size 1920x1080");
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* name : {"menu", "meter"}) {
        const auto dump = readJson(std::string(name) + ".json");
        ASSERT_FALSE(dump.is_discarded()) << name;
        const auto* canvas = find(dump["scenes"][0]["objects"], "Canvas");
        ASSERT_NE(canvas, nullptr) << name;
        const auto& box = (*canvas)["screen"];
        EXPECT_NEAR(double(box["height"]), 1080, 0.5) << name;
        EXPECT_NEAR(double(box["width"]), 1080.0 * 1080 / 1920, 0.5) << name;
        EXPECT_NEAR(double(box["x"]) + double(box["width"]) / 2, 960, 0.5) << name << ": centred";
    }
}

// Relative luminance of a screen colour (sRGB), and the contrast of two luminances.
double luminance(Color c) {
    auto linear = [](float v) {
        const double d = double(v);
        return d <= 0.04045 ? d / 12.92 : std::pow((d + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TEST_F(AppRun, TheReadingPageIsDimButItsTextStaysHighContrast) {
    const AppResult r = run("--script '" STAGEHAND_E2E_SCRIPTS "/shell.txt'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::string error;
    const auto shot = Image::loadPng(out / "text-screen.png", &error);
    ASSERT_TRUE(shot) << error;
    // The page is the commonest colour of the screen's middle; the text its darkest.
    std::map<std::tuple<int, int, int>, int> counts;
    // White has luminance 1, the highest there is, so the first darker pixel replaces it.
    double darkest = 1;
    // Scans the middle half of the height and the middle three quarters of the width, which leaves
    // out what lies along the edges. In a picture 540 pixels wide, x runs from 67 to 471.
    for (int y = shot->height() / 4; y < shot->height() * 3 / 4; ++y) {
        for (int x = shot->width() / 8; x < shot->width() * 7 / 8; ++x) {
            const Color c = shot->pixel(x, y);
            // Colours are rounded to whole steps of 0 to 255 so that equal pixels share one key:
            // 0.5 becomes int(128.0) = 128.
            ++counts[{int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)}];
            darkest = std::min(darkest, luminance(c));
        }
    }
    // Compares the counts, not the colours; the key of the winning entry is the page colour.
    const auto page = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                          return a.second < b.second;
                      })->first;
    // Back from whole steps to the 0..1 range that luminance() takes.
    auto unit = [](int v) { return static_cast<float>(v) / 255.0f; };
    const double pageLuminance =
        luminance({unit(std::get<0>(page)), unit(std::get<1>(page)), unit(std::get<2>(page)), 1});
    // The contrast of 7 against black further down is the tighter lower limit: (L + 0.05) / 0.05
    // >= 7 needs L >= 0.30. The page must therefore lie between 0.30 and 0.36.
    EXPECT_GT(pageLuminance, 0.25);
    EXPECT_LT(pageLuminance, 0.36) << "the page must not glare in a dark venue";
    EXPECT_GE(contrast(pageLuminance, darkest), 7.0);
    EXPECT_GE(contrast(pageLuminance, luminance(Color::black())), 7.0);
}

TEST_F(AppRun, TheBackKeyOnTheMenuQuitsWithStatusZero) {
    const AppResult r =
        runScript("wait 2\nexpect-scene Main\nkey back\nwait 30\nexpect-scene Never\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("Never"), std::string::npos) << r.output;
}

TEST_F(AppRun, ATapOnAButtonBehindADialogSaysWhatCoversIt) {
    // The first tap opens the dialog, which then lies over the button that the second tap names.
    const AppResult r = runScript("wait 1s\ntap \"Tips for Mixing\"\nwait 1s\ntap \"About\"\n");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("line 4: tap \"About\": \"About\" cannot be tapped: it is covered by"),
              std::string::npos)
        << r.output;
}

TEST_F(AppRun, ScreenViewsAreLoggedOnHandheldsAndNotOnDesktops) {
    const std::string script = "wait 0.5s\ntap \"About\"\nwait 0.5s\nkey back\nwait 0.5s\n";
    const fs::path usage = out / "data" / "stagehand" / "usage.jsonl";
    // The desktop run has to come first: both runs look at the same path, and the file written by
    // the handheld run would break the check that none exists.
    AppResult r = runScript(script);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(fs::exists(usage));
    EXPECT_EQ(r.output.find("Usage statistics started"), std::string::npos) << r.output;

    // The script is the same as before, so the device option alone accounts for the difference.
    r = runScript(script, "--device handheld");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Usage statistics started"), std::string::npos) << r.output;
    std::ifstream in(usage);
    std::vector<std::string> names;
    // One JSON object per line. A line that does not parse, or has no "name", throws and fails the
    // test.
    for (std::string line; std::getline(in, line);)
        names.push_back(nlohmann::json::parse(line).at("name"));
    // One entry for each change of screen, in order: the tap opens About, the back key returns to
    // Main. The menu shown at the start adds none.
    EXPECT_EQ(names, (std::vector<std::string>{"About", "Main"}));
}

}  // namespace
}  // namespace stagehand
