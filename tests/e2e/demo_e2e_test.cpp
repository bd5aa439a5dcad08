// End-to-end tests: the stagehand binary run headless with scripts, checked through its exit
// status, its output, its screenshots and its scene dumps. Each run is killed after 180 s at the
// latest, so nothing hangs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include <nlohmann/json.hpp>

#include "app_run.h"
#include "engine/render/image.h"

namespace stagehand {
namespace {

class DemoRun : public AppRun {
  protected:
    DemoRun() { startArguments = "--scene Demo "; }
};

TEST_F(DemoRun, TheDemoScriptPassesWithAScreenshotAndADump) {
    const AppResult r = run("--script '" STAGEHAND_E2E_SCRIPTS "/demo.txt'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Script demo.txt finished"), std::string::npos) << r.output;

    std::string error;
    const auto shot = Image::loadPng(out / "demo.png", &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->width(), 540);
    EXPECT_EQ(shot->height(), 960);
    // The camera's dark background at the top-left corner, and the accent orange of the slider's
    // fill (left half of the track, 405 pixels from the bottom).
    const Color corner = shot->pixel(2, 957);
    EXPECT_LT(corner.r + corner.g + corner.b, 0.5f);
    const Color fill = shot->pixel(150, 405);
    EXPECT_GT(fill.r, 0.8f);
    EXPECT_LT(fill.b, 0.35f);

    const auto dump = readJson("demo.json");
    ASSERT_FALSE(dump.is_discarded());
    ASSERT_EQ(dump["scenes"][0]["name"], "Demo");
    const auto& objects = dump["scenes"][0]["objects"];
    const auto* status = find(objects, "Status");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ((*status)["text"], "Channel 1 selected");
    const auto* quit = find(objects, "Quit");
    ASSERT_NE(quit, nullptr);
    const auto& s = (*quit)["screen"];
    EXPECT_NEAR(s["x"].get<float>(), 145, 0.5f);
    EXPECT_NEAR(s["y"].get<float>(), 870, 0.5f);
    EXPECT_NEAR(s["width"].get<float>(), 250, 0.5f);
    EXPECT_NEAR(s["height"].get<float>(), 60, 0.5f);
    EXPECT_EQ((*find(objects, "Speed Label"))["text"], "Speed 2.0");
    EXPECT_EQ((*find(objects, "Mark"))["active"], false);
}

TEST_F(DemoRun, AFailedCommandNamesItsLineAndWhyAndExitsWithOne) {
    struct Case {
        const char* command;
        const char* why;
    };
    for (const Case& c : {
             Case{"expect-text \"Encore\"", "no visible label contains \"Encore\""},
             Case{"expect-no-text \"Tap a\"", "a visible label contains \"Tap a\""},
             Case{"expect-scene Main", "the scene \"Main\" is not loaded (loaded: Demo)"},
             Case{"expect-log \"Encore\"", "no log line contains \"Encore\""},
             Case{"tap \"Encore\"", "no interactable element shows \"Encore\": no label shows it"},
             Case{"tap \"Tap a channel\"",
                  "no interactable element shows \"Tap a channel\": a label shows it, but nothing "
                  "interactable takes presses there"},
         }) {
        const AppResult r = runScript(std::string("wait 0.8s\nexpect-text \"Tap a channel\"\n") +
                                      c.command + "\nquit\n");
        EXPECT_EQ(r.status, 1) << c.command << "\n" << r.output;
        EXPECT_NE(r.output.find(std::string("line 3: ") + c.command + ": " + c.why),
                  std::string::npos)
            << r.output;
    }
}

TEST_F(DemoRun, RecordWritesTheOutputOfTheNextSecondsAsWav) {
    const AppResult r = runScript("record mix 0.5\nwait 0.6s\nquit\n");
    EXPECT_EQ(r.status, 0) << r.output;
    // 0.5 s of 48 kHz stereo 32-bit floats after a 44-byte (or longer) header.
    std::error_code ec;
    const auto size = fs::file_size(out / "mix.wav", ec);
    EXPECT_FALSE(ec) << r.output;
    EXPECT_GE(size, 24000u * 2 * 4);
}

TEST_F(DemoRun, AScriptThatCannotBeReadStopsBeforeTheAppRuns) {
    const AppResult r = runScript("wait 2\njump 4\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("line 2: unknown command 'jump'"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Running headless"), std::string::npos) << r.output;
}

TEST_F(DemoRun, TheQuitButtonEndsTheAppWithZeroAndTheLogFileHasIt) {
    const AppResult r = runScript("wait 2\ntap \"Quit\"\nwait 30\nexpect-text \"never checked\"\n",
                                  "--log '" + (out / "run.log").string() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    std::ifstream log(out / "run.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("[info] Quit pressed"), std::string::npos) << text.str();
}

TEST_F(DemoRun, ASoaksTapOnALabelSkipsWhatIsNotShownAndTapsWhatIs) {
    const AppResult r = runScript(
        "wait 0.8s\ntap-if-shown \"Encore\"\ntap-if-shown \"Channel 3\"\nwait 2\n"
        "expect-text \"Channel 3 selected\"\n");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(DemoRun, TheBackKeyLeavesTheDemo) {
    const AppResult r = runScript("wait 2\nkey back\nwait 30\nexpect-text \"never checked\"\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Back key"), std::string::npos) << r.output;
}

TEST_F(DemoRun, AHandheldIsDrivenWithFingers) {
    const AppResult r =
        runScript("wait 2\ntap \"Channel 9\"\nwait 2\nexpect-text \"Channel 9 selected\"\n",
                  "--device handheld");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("as a handheld device"), std::string::npos) << r.output;
}

TEST_F(DemoRun, TheWindowSizeReachesTheLayout) {
    const AppResult r = runScript("wait 2\ndump size\n", "--size 600x800");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto dump = readJson("size.json");
    const auto* canvas = find(dump["scenes"][0]["objects"], "Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ((*canvas)["screen"]["width"], 600);
    EXPECT_EQ((*canvas)["screen"]["height"], 800);
}

TEST_F(DemoRun, TurningTheScreenSwapsTheWindowSize) {
    const AppResult r = runScript(
        "wait 0.8s\ntap \"Turn\"\nwait 3\ndump landscape\ntap \"Turn\"\nwait 3\ndump portrait\n");
    ASSERT_EQ(r.status, 0) << r.output;
    for (const auto& [name, width, height] :
         {std::tuple{"landscape.json", 960, 540}, std::tuple{"portrait.json", 540, 960}}) {
        const auto dump = readJson(name);
        const auto* canvas = find(dump["scenes"][0]["objects"], "Canvas");
        ASSERT_NE(canvas, nullptr) << name;
        EXPECT_EQ((*canvas)["screen"]["width"], width) << name;
        EXPECT_EQ((*canvas)["screen"]["height"], height) << name;
    }
    EXPECT_NE(r.output.find("Turned to portrait"), std::string::npos) << r.output;
}

TEST_F(DemoRun, AFrameLimitEndsARunWithoutAScript) {
    const AppResult r = run("--frames 5");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(DemoRun, AWindowWithoutADisplayIsRefusedInsteadOfRunningUnseen) {
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
        "XDG_RUNTIME_DIR='" +
        out.string() + "' timeout -s KILL 60 '" STAGEHAND_BINARY "' --frames 5 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int raw = ::pclose(pipe);
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << output;
    EXPECT_NE(output.find("No display to open a window on"), std::string::npos) << output;
    EXPECT_EQ(output.find("Running in a window"), std::string::npos) << output;
}

TEST_F(DemoRun, BadOptionsAreRefused) {
    const AppResult r = run("--size big");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--size needs"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace stagehand
