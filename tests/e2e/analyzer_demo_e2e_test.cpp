// End-to-end: the analyzer demo scene run headless with a stand-in microphone. The bar of the
// band that holds the tone stands tall, the others stay low; without a microphone the scene
// runs and its bars stay still.
#include <gtest/gtest.h>

#include <string>

#include "app_run.h"
#include "engine/render/image.h"

namespace stagehand {
namespace {

class AnalyzerDemoRun : public AppRun {
  protected:
    AnalyzerDemoRun() {
        startArguments =
            "--scene SpectrumDemo --script '" STAGEHAND_E2E_SCRIPTS "/spectrum_demo.txt' ";
    }
    // Screen heights of the ten bars in the dump.
    std::vector<float> barHeights() {
        const auto dump = readJson("spectrum-demo.json");
        std::vector<float> heights;
        for (int i = 0; i < 10; ++i) {
            const auto* body =
                find(dump["scenes"][0]["objects"], "Bar " + std::to_string(i) + " Body");
            heights.push_back(body ? (*body)["screen"]["height"].get<float>() : -1);
        }
        return heights;
    }
};

TEST_F(AnalyzerDemoRun, ASineStandsOutInItsBand) {
    const AppResult r = run("--mic sine:1000:0.5");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<float> h = barHeights();
    // 1 kHz is in the sixth one-octave band (630 ... 1260 Hz).
    for (int i = 0; i < 10; ++i) {
        if (i == 5) continue;
        EXPECT_GT(h[5], 4 * h[std::size_t(i)]) << "bar " << i;
        EXPECT_GT(h[std::size_t(i)], 0) << "bar " << i;
    }
    std::string error;
    const auto shot = Image::loadPng(out / "spectrum-demo.png", &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->width(), 540);
}

TEST_F(AnalyzerDemoRun, WithoutAMicrophoneTheBarsStayLow) {
    const AppResult r = run("--mic none");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<float> h = barHeights();
    for (int i = 1; i < 10; ++i) EXPECT_FLOAT_EQ(h[std::size_t(i)], h[0]) << "bar " << i;
}

}  // namespace
}  // namespace stagehand
