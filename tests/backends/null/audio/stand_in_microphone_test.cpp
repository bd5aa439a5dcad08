// The stand-in microphones: sine, pink noise, looped file, silence and none.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "backends/null/audio/file_input.h"
#include "backends/null/audio/generated_capture.h"
#include "backends/null/audio/pink_noise_input.h"
#include "backends/null/audio/sine_input.h"
#include "engine/audio/sound_file.h"
#include "engine/audio/spectrum_analyzer.h"
#include "engine/core/log.h"
#include "tests/support/temp_folder.h"

namespace stagehand {
namespace {

std::vector<float> take(realtime::CaptureInput& in, std::size_t n) {
    std::vector<float> out(n);
    EXPECT_EQ(in.read(out.data(), n, n), n);
    return out;
}

TEST(StandInMicrophone, SineHasItsFrequencyAndAmplitude) {
    SineInput sine(1000, 0.5f, 48000);
    const auto a = take(sine, 100);
    const auto b = take(sine, 100);  // continues where the first read stopped
    for (std::size_t i = 0; i < 200; ++i) {
        const float expected =
            0.5f * float(std::sin(2 * std::numbers::pi * 1000 * double(i) / 48000));
        ASSERT_NEAR(i < 100 ? a[i] : b[i - 100], expected, 1e-5f) << i;
    }
}

TEST(StandInMicrophone, PinkNoiseHasTheLevelOfTheSineAndEqualPowerPerOctave) {
    PinkNoiseInput noise(0.5f);
    constexpr std::size_t kBins = 4096;
    constexpr int kBlocks = 64;
    SpectrumAnalyzer analyzer;
    std::vector<double> power(kBins, 0.0);
    std::vector<float> bins(kBins);
    double sum = 0;
    for (int b = 0; b < kBlocks; ++b) {
        const auto block = take(noise, 2 * kBins);
        for (float v : block) sum += double(v) * double(v);
        analyzer.computeFromSamples(block, bins, SpectrumWindow::Hanning);
        for (std::size_t k = 0; k < kBins; ++k) power[k] += double(bins[k]) * double(bins[k]);
    }
    EXPECT_NEAR(std::sqrt(sum / (kBlocks * 2 * kBins)), 0.5 / std::sqrt(2.0), 0.02);
    // 48 kHz, 4096 bins: bin k at k * 5.86 Hz. Octaves from 94 Hz up.
    auto octave = [&](std::size_t from) {
        double p = 0;
        for (std::size_t k = from; k < 2 * from; ++k) p += power[k];
        return 10 * std::log10(p);
    };
    const double reference = octave(16);
    for (std::size_t from : {32u, 64u, 128u, 256u, 512u, 1024u})
        EXPECT_NEAR(octave(from), reference, 1.0) << "octave from bin " << from;
}

TEST(StandInMicrophone, PinkNoiseRepeatsFromRunToRun) {
    PinkNoiseInput a(0.3f), b(0.3f);
    EXPECT_EQ(take(a, 1000), take(b, 1000));
}

TEST(StandInMicrophone, FileLoopsAndIsMixedToMonoAtTheCaptureRate) {
    const std::vector<float> stereo{0.1f, 0.3f, 0.2f, 0.4f, 0.3f, 0.5f};  // 3 frames
    EXPECT_EQ(monoAtRate(stereo, 2, 100, 100), (std::vector<float>{0.2f, 0.3f, 0.4f}));
    const auto doubled = monoAtRate(stereo, 2, 100, 200);
    ASSERT_EQ(doubled.size(), 6u);
    EXPECT_FLOAT_EQ(doubled[1], 0.25f);

    const testing::TempFolder fileFolder("loop");
    const auto file = fileFolder / "loop.wav";
    ASSERT_TRUE(writeWavFile(file, std::vector<float>{0.1f, 0.2f, 0.3f}, 1, 8000));
    auto in = FileInput::open(file, 8000);
    ASSERT_TRUE(in);
    EXPECT_EQ(take(*in, 7), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f}));
}

TEST(StandInMicrophone, EachKindListsItsDevice) {
    LogCapture logs;
    using Kind = MicrophoneInput::Kind;
    struct Case {
        MicrophoneInput input;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {{Kind::Sine, 440, 0.5f, {}}, {"Sine 440 Hz at 0.5"}},
        {{Kind::Noise, 0, 0.25f, {}}, {"Pink noise at 0.25"}},
        {{Kind::Silence, 0, 0, {}}, {"Silence"}},
        {{Kind::Platform, 0, 0, {}}, {"Silence"}},
        {{Kind::None, 0, 0, {}}, {}},
        {{Kind::File, 0, 0, "missing/file.wav"}, {}},
    };
    for (const Case& c : cases) {
        GeneratedCapture capture(c.input);
        EXPECT_EQ(capture.deviceNames(), c.names);
        auto stream = capture.open("", 44100);
        EXPECT_EQ(stream != nullptr, !c.names.empty());
        if (!c.names.empty()) {
            EXPECT_FALSE(capture.open("Other", 44100));
        }
    }
    GeneratedCapture silence({Kind::Silence, 0, 0, {}});
    auto stream = silence.open("Silence", 44100);
    ASSERT_TRUE(stream);
    const auto heard = take(*stream, 64);
    EXPECT_EQ(heard, std::vector<float>(64, 0.0f));
}

}  // namespace
}  // namespace stagehand
