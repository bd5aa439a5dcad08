// The analyzer fed by the meter's gap-free capture path: the offline audio device's stand-in
// microphone plays a sine at a band's centre, the capture reader hands every sample over once a
// frame, and the band reads the sine's calibrated level; at 1/3 octave the bands two away read
// at least 40 dB less. A full-scale sine is reported as overload.
#include <gtest/gtest.h>

#include <cmath>

#include "app/capture/capture_reader.h"
#include "app/rta/rta_analysis.h"
#include "offline_audio.h"
#include "rta_signals.h"

namespace stagehand::rta {
namespace {

using stagehand::testing::OfflineAudio;

struct Heard {
    std::vector<float> levels;
    bool overload = false;
    std::uint64_t missed = 0;
};

// Runs the capture for `seconds` at 60 frames a second into rta, resetting its average after
// `settle` seconds.
Heard listen(float hz, float amplitude, RtaAnalysis& rta, double settle, double seconds) {
    OfflineAudio audio({MicrophoneInput::Kind::Sine, hz, amplitude, {}});
    CaptureReader reader;
    EXPECT_TRUE(reader.start(*audio.system, 48000, 2));
    Heard heard;
    const int frames = int(seconds * 60), settleFrames = int(settle * 60);
    for (int i = 0; i < frames; ++i) {
        audio.world.step(1.0f / 60);
        const CaptureBlock block = reader.read();
        heard.overload = heard.overload || block.overload;
        heard.missed += block.missed;
        rta.process(block.samples);
        if (i + 1 == settleFrames) rta.reset();
    }
    heard.levels.assign(rta.levels().begin(), rta.levels().end());
    return heard;
}

TEST(RtaCaptureTest, ToneAtBandCentreReadsItsCalibratedLevel) {
    const double kOffset = 94.0 - testing_signals::sineLevel(0.1);  // 0.1 FS reads 94 dB
    struct Case {
        BandResolution resolution;
        double nearHz;
    };
    const Case cases[] = {{BandResolution::Octave, 125},  {BandResolution::Third, 1000},
                          {BandResolution::Third, 50},    {BandResolution::Sixth, 6000},
                          {BandResolution::Twelfth, 300}, {BandResolution::TwentyFourth, 2500}};
    for (const Case& c : cases) {
        RtaAnalysis rta(48000, c.resolution);
        rta.setAveraging(Averaging::Leq);
        rta.setCalibration(kOffset);
        EXPECT_EQ(rta.unit(), "dB SPL");
        std::size_t band = 0;
        for (std::size_t i = 0; i < rta.bands().size(); ++i)
            if (std::abs(std::log(rta.bands()[i].centre / c.nearHz)) <
                std::abs(std::log(rta.bands()[band].centre / c.nearHz)))
                band = i;
        const double centre = rta.bands()[band].centre;
        SCOPED_TRACE(std::string(resolutionName(c.resolution)) + " at " + std::to_string(centre));
        const double settle = rta.settlingSeconds() + 0.3;
        const Heard heard = listen(float(centre), 0.1f, rta, settle, settle + 0.5);
        EXPECT_EQ(heard.missed, 0u);
        EXPECT_FALSE(heard.overload);
        EXPECT_NEAR(heard.levels[band], 94.0, 0.2);
        if (c.resolution == BandResolution::Third) {
            EXPECT_LE(heard.levels[band - 2], 94.0 - 40);
            EXPECT_LE(heard.levels[band + 2], 94.0 - 40);
        }
    }
}

TEST(RtaCaptureTest, FullScaleIsOverloadAndUncalibratedIsFullScale) {
    RtaAnalysis rta(48000, BandResolution::Third);
    EXPECT_EQ(rta.unit(), "dB FS");
    const Heard heard = listen(1000, 1.0f, rta, 0.2, 0.5);
    EXPECT_TRUE(heard.overload);
    // A full-scale sine: mean square 1/2, -3.01 dB re a unit mean square.
    EXPECT_NEAR(heard.levels[std::size_t(0 - meter::kLowestBand)], -3.01, 0.2);
}

}  // namespace
}  // namespace stagehand::rta
