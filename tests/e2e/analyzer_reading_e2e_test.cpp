// End-to-end check of the analyzer's reading on three generated sines: the binary headless opens
// "Analyzer" from the main menu, and the "dB SPL x.x" it shows must be, to the displayed digit,
// what a float model of the level meter gives for the same samples. The model is written here
// from the meter's description (A-weighting coefficients from their formula, the filter's
// sections in order, RMS in single precision, 10 * log10(RMS / 0.1), a refresh once the summed
// frame times exceed 0.3 s, the filter state carried from one refresh to the next), fed with what
// the screen's source plays at the 48 kHz headless output: the 44.1 kHz capture of the sine,
// heard from the screen's first frame on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "app_run.h"

namespace stagehand {
namespace {

constexpr int kOutputRate = 48000;
constexpr int kCaptureRate = 44100;
constexpr int kFrameSamples = kOutputRate / 60;  // headless frames last 1/60 s
// A clip at another rate than the output's is heard this many of its frames late (the audio
// system's band-limited resampling reads only frames it has reached).
constexpr double kResamplingLag = 24;
// Dumps taken one frame apart after the screen appears, then the wait before the last one.
constexpr int kFirstDumps = 30;
constexpr int kSettleFrames = 100;

// The A-weighting filter at one rate, one sample at a time, all in single precision.
class AWeightingModel {
  public:
    explicit AWeightingModel(int rate) {
        const float pi2 = 6.2831855f;
        auto w = [&](float corner) {
            const float a = corner / float(rate);
            return (pi2 * a) * float(1.0 - 3.0 * double(a));
        };
        auto k = [&](float corner) { return 2.0f / (2.0f - pi2 * corner / float(rate)); };
        w1_ = w(20.599f);
        w2_ = w(107.652f);
        w3_ = w(737.862f);
        w4_ = rate == 48000 ? 0.817f : 0.846f;
        g_ = k(737.862f) * (k(107.652f) * (k(20.599f) * (k(20.599f) * 1.2502f)));
    }
    void process(std::vector<float>& samples) {
        const float eps = 2.0611537e-9f;
        for (float& s : samples) {
            const float x = s;
            z1a_ = z1a_ + w1_ * ((x - z1a_) + eps);
            const float x1 = x - z1a_;
            z1b_ = z1b_ + w1_ * ((x1 - z1b_) + eps);
            const float x2 = x1 - z1b_;
            z2_ = z2_ + w2_ * ((x2 - z2_) + eps);
            const float x3 = x2 - z2_;
            z3_ = z3_ + w3_ * ((x3 - z3_) + eps);
            const float x4 = x3 - z3_;
            const float p = z4b_;
            z4a_ = z4a_ + w4_ * (x4 - z4a_);
            z4b_ = z4b_ + w4_ * (z4a_ - z4b_);
            s = g_ * (0.25f * p + 0.75f * z4b_);
        }
    }

  private:
    float w1_, w2_, w3_, w4_, g_;
    float z1a_ = 0, z1b_ = 0, z2_ = 0, z3_ = 0, z4a_ = 0, z4b_ = 0;
};

struct ModelRun {
    int firstRefresh = -1;  // frames after the screen's first frame
    float figure = 0;       // of the last refresh up to the given frame
};

// The meter from its first frame (frame 0) to frame `last`: the source has played kFrameSamples
// per frame before the current one; each refresh filters the newest 2048 of them.
ModelRun modelRun(double hz, int last) {
    ModelRun run;
    AWeightingModel filter(kOutputRate);
    std::vector<float> window(2048);
    float counter = 0;
    for (int frame = 0; frame <= last; ++frame) {
        counter += 1.0f / 60.0f;
        if (!(counter > 0.3f)) continue;
        counter = 0;
        if (run.firstRefresh < 0) run.firstRefresh = frame;
        const long end = long(frame) * kFrameSamples;
        for (std::size_t i = 0; i < window.size(); ++i) {
            const double played = double(end - long(window.size()) + long(i));
            const double captured = played * kCaptureRate / kOutputRate - kResamplingLag;
            window[i] = 0.5f * float(std::sin(2 * std::numbers::pi * hz * captured / kCaptureRate));
        }
        filter.process(window);
        float sum = 0;
        for (float x : window) sum += x * x;
        const float rms = std::sqrt(sum / float(window.size()));
        run.figure = 10.0f * std::log10(rms / 0.1f);
    }
    return run;
}

std::string readingText(float figure) {
    char text[32];
    std::snprintf(text, sizeof text, "dB SPL %.1f", double(figure));
    return text;
}

// The reading label's text in a dump ("" when there is none).
std::string readingIn(const nlohmann::json& dump) {
    if (dump.is_discarded()) return {};
    for (const auto& scene : dump["scenes"])
        if (const auto* reading = AppRun::find(scene["objects"], "Reading"))
            return reading->value("text", std::string());
    return {};
}

class AnalyzerReadingRun : public AppRun {};

TEST_F(AnalyzerReadingRun, ThreeSinesReadAsTheModelToTheDigit) {
    for (const double hz : {1000.0, 100.0, 4000.0}) {
        SCOPED_TRACE(std::to_string(int(hz)) + " Hz");
        std::string script = "wait 1s\ntap \"Analyzer\"\nexpect-scene FFT\n";
        for (int i = 1; i <= kFirstDumps; ++i) script += "dump early-" + std::to_string(i) + "\n";
        script += "wait " + std::to_string(kSettleFrames) + "\ndump settled\n";
        const AppResult r = runScript(script, "--mic sine:" + std::to_string(int(hz)) + ":0.5");
        ASSERT_EQ(r.status, 0) << r.output;

        // A dump shows the frames before its own: the first to show a measured reading comes
        // one frame after the first refresh.
        int firstShown = -1;
        for (int i = 1; i <= kFirstDumps && firstShown < 0; ++i)
            if (readingIn(readJson("early-" + std::to_string(i) + ".json")) != "dB SPL 0.0")
                firstShown = i;
        ASSERT_GT(firstShown, 1) << "no dump before the first reading, or none after it";

        // Frames counted from the screen's first frame, placed by the model's first refresh.
        const int firstRefresh = modelRun(hz, 1000).firstRefresh;
        const int settledFrame = firstRefresh + 1 + (kFirstDumps - firstShown) + kSettleFrames + 1;
        const ModelRun model = modelRun(hz, settledFrame - 1);
        const std::string shown = readingIn(readJson("settled.json"));
        std::printf("%g Hz: shown \"%s\", model %.4f\n", hz, shown.c_str(), double(model.figure));
        EXPECT_EQ(shown, readingText(model.figure));
    }
}

}  // namespace
}  // namespace stagehand
