// End-to-end tests of the analyzer screen: the binary headless, opened from the main menu. On a
// 1 kHz sine the reading shows, every style is reached by the arrow keys, by the on-screen
// buttons and by swipes (one style above the base at a time, read from the scene dumps), the
// ribbon peaks at the 1 kHz mark of its axis and the stage's 1 kHz lamp glows; without a
// microphone the hint shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app_run.h"
#include "engine/render/image.h"

namespace stagehand {
namespace {

std::vector<std::string> loadedScenes(const nlohmann::json& j) {
    std::vector<std::string> names;
    if (j.is_discarded()) return names;
    for (const auto& s : j["scenes"]) names.push_back(s["name"].get<std::string>());
    return names;
}

class AnalyzerRun : public AppRun {};

TEST_F(AnalyzerRun, CyclesItsStylesOnASine) {
    const AppResult r =
        run("--mic sine:1000:0.5 --script '" STAGEHAND_E2E_SCRIPTS "/analyzer.txt'");
    ASSERT_EQ(r.status, 0) << r.output;

    // After each switch: the base, exactly the chosen style, and the persistent scene.
    const std::vector<std::pair<std::string, std::string>> shown{
        {"keys-1", "FFTRibbon"},    {"keys-2", "FFTColumns"},    {"keys-3", "FFTRing"},
        {"keys-4", "FFTBars"},      {"keys-5", "FFTSparks"},     {"keys-6", "FFTStage"},
        {"keys-7", "FFTStage"},     {"keys-8", "FFTSparks"},     {"buttons-1", "FFTSparks"},
        {"buttons-2", "FFTBars"},   {"buttons-3", "FFTRing"},    {"buttons-4", "FFTColumns"},
        {"buttons-5", "FFTRibbon"}, {"buttons-6", "FFTColumns"}, {"swipes-1", "FFTColumns"},
        {"swipes-2", "FFTRing"},    {"swipes-3", "FFTBars"},     {"swipes-4", "FFTSparks"},
        {"swipes-5", "FFTStage"},   {"swipes-6", "FFTSparks"}};
    for (const auto& [dump, style] : shown) {
        const std::vector<std::string> expected{"FFT", style, "Persistent"};
        EXPECT_EQ(loadedScenes(readJson(dump + ".json")), expected) << dump;
    }

    for (const char* name : {"ribbon", "columns", "ring", "bars", "sparks", "stage"}) {
        std::string error;
        const auto shot = Image::loadPng(out / ("analyzer-" + std::string(name) + ".png"), &error);
        ASSERT_TRUE(shot) << name << ": " << error;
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

TEST_F(AnalyzerRun, WithoutAMicrophoneShowsTheHint) {
    const AppResult r = run("--mic none --script '" STAGEHAND_E2E_SCRIPTS "/analyzer_no_mic.txt'");
    ASSERT_EQ(r.status, 0) << r.output;
    // Closing the hint asks for the settings page, which a desktop answers with a line.
    EXPECT_NE(r.output.find("There is no system settings page"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace stagehand
