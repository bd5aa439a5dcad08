// End-to-end tests of the analyzer screen: the binary headless, opened from the main menu. On a
// 1 kHz sine the reading shows, every style of the screen's table is reached by the arrow keys,
// by the on-screen buttons and by swipes (one style above the base at a time, read from the
// scene dumps), the
// ribbon peaks at the 1 kHz mark of its axis and the stage's 1 kHz lamp glows; without a
// microphone the hint shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app_run.h"
#include "engine/render/image.h"
#include "scenes/analyzer/analyzer_scenes.h"

namespace stagehand {
namespace {

std::vector<std::string> loadedScenes(const nlohmann::json& j) {
    std::vector<std::string> names;
    if (j.is_discarded()) return names;
    for (const auto& s : j["scenes"]) names.push_back(s["name"].get<std::string>());
    return names;
}

// The screenshot of a style: "analyzer-" and its name after "FFT" in lower case.
std::string shotName(const char* style) {
    std::string name = std::string(style).substr(3);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return "analyzer-" + name;
}

// The script and what each of its dumps must show, made from the table of styles: every style
// reached by the arrow keys (each photographed), the on-screen buttons and swipes (a switch
// lands within a few frames), the ends staying where they are; then back to the menu with
// Back and, from the help over the screen, with the back key.
struct StyleTour {
    std::string script;
    std::vector<std::pair<std::string, std::string>> shown;  // dump, style above the base

    // `step`, a wait, the style checked, photographed when told, and a dump.
    void show(const std::string& step, int& dumps, const std::string& kind, std::size_t style,
              const std::string& wait = "10", bool photograph = false) {
        const char* name = kAnalyzerStyles[style].name;
        script += step + "\nwait " + wait + "\nexpect-scene " + name + "\n";
        if (photograph) script += "screenshot " + shotName(name) + "\n";
        const std::string dump = kind + "-" + std::to_string(++dumps);
        script += "dump " + dump + "\n";
        shown.emplace_back(dump, name);
    }
};

StyleTour styleTour() {
    const std::size_t last = kAnalyzerStyles.size() - 1;
    StyleTour t;
    t.script = "wait 1s\nexpect-scene Main\ntap \"Analyzer\"\nwait 1s\nexpect-scene FFT\n";
    t.script += std::string("expect-scene ") + kAnalyzerStyles[0].name + "\nexpect-text \"dB \"\n";
    int keys = 0, buttons = 0, swipes = 0;
    for (std::size_t i = 0; i <= last; ++i)  // the first style shows at once
        t.show(i == 0 ? "wait 1s" : "key right", keys, "keys", i, "1s", true);
    t.show("key right", keys, "keys", last);  // the last stays at the end
    t.show("key left", keys, "keys", last - 1);
    t.script += "key right\nwait 10\n";
    for (std::size_t i = last; i-- > 0;) t.show("tap \"< Style\"", buttons, "buttons", i);
    t.show("tap \"Style >\"", buttons, "buttons", 1);
    t.script += "tap \"< Style\"\nwait 10\n";
    for (std::size_t i = 1; i <= last; ++i) t.show("drag 420 480 100 480 6", swipes, "swipes", i);
    t.show("drag 100 480 420 480 6", swipes, "swipes", last - 1);
    t.script +=
        "tap \"Back\"\nwait 1s\nexpect-scene Main\ntap \"Analyzer\"\nwait 1s\nexpect-scene FFT\n"
        "tap \"?\"\nwait 1s\nexpect-text \"Tips for Frequency Analysis\"\nexpect-scene FFT\n"
        "key back\nwait 1s\nexpect-scene Main\n";
    return t;
}

class AnalyzerRun : public AppRun {};

TEST_F(AnalyzerRun, CyclesItsStylesOnASine) {
    const StyleTour tour = styleTour();
    const AppResult r = runScript(tour.script, "--mic sine:1000:0.5");
    ASSERT_EQ(r.status, 0) << r.output;

    // After each switch: the base, exactly the chosen style, and the persistent scene.
    for (const auto& [dump, style] : tour.shown) {
        const std::vector<std::string> expected{kAnalyzerSceneName, style, "Persistent"};
        EXPECT_EQ(loadedScenes(readJson(dump + ".json")), expected) << dump;
    }

    for (const AnalyzerStyleScene& style : kAnalyzerStyles) {
        std::string error;
        const auto shot = Image::loadPng(out / (shotName(style.name) + ".png"), &error);
        ASSERT_TRUE(shot) << style.name << ": " << error;
    }
    // On the stage the lamp of the 1 kHz band glows (its lens at x 270, 290 from the top) and
    // the one of 125 Hz stays dark (x 131).
    std::string stageError;
    const auto stage = Image::loadPng(out / "analyzer-stage.png", &stageError);
    ASSERT_TRUE(stage) << stageError;
    auto lens = [&](int x) {
        const Color c = stage->pixel(x, stage->height() - 1 - 290);
        return c.r + c.g + c.b;
    };
    EXPECT_GT(lens(270), 2.0f);
    EXPECT_LT(lens(131), 0.8f);
    // The ribbon rises at the 1 kHz label (x about 294 of 540) and stays flat at 125 Hz.
    std::string error;
    const auto ribbon = Image::loadPng(out / "analyzer-ribbon.png", &error);
    ASSERT_TRUE(ribbon) << error;
    auto brightness = [&](int x, int yFromTop) {
        const Color c = ribbon->pixel(x, ribbon->height() - 1 - yFromTop);
        return c.r + c.g + c.b;
    };
    float peak = 0;
    for (int x = 270; x <= 320; ++x) peak = std::max(peak, brightness(x, 450));
    EXPECT_GT(peak, 0.8f);
    EXPECT_LT(brightness(145, 450), 0.3f);
}

TEST_F(AnalyzerRun, WithoutAMicrophoneTheHintOpensSettingsOrOnlyCloses) {
    // The settings page is asked for by "Open settings" only; a desktop answers with a line.
    const std::string answer = "There is no system settings page";
    const AppResult open =
        run("--mic none --script '" STAGEHAND_E2E_SCRIPTS "/analyzer_no_mic.txt'");
    ASSERT_EQ(open.status, 0) << open.output;
    EXPECT_NE(open.output.find(answer), std::string::npos) << open.output;
    const AppResult close =
        run("--mic none --script '" STAGEHAND_E2E_SCRIPTS "/analyzer_no_mic_close.txt'");
    ASSERT_EQ(close.status, 0) << close.output;
    EXPECT_EQ(close.output.find(answer), std::string::npos) << close.output;
}

}  // namespace
}  // namespace stagehand
