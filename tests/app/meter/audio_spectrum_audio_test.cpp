// The band analyzer on the real audio system (offline device, 48 kHz): a 1 kHz sine played by a
// sound source gives the band that holds 1 kHz the largest mean, in every band set that has one.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/meter/audio_spectrum.h"
#include "offline_audio.h"

namespace stagehand::testing {
namespace {

TEST(AudioSpectrumAudio, ASineGivesItsBandTheLargestMean) {
    struct Case {
        BandType bands;
        std::size_t band;  // the band that holds 1 kHz
    };
    for (const Case c :
         {Case{BandType::FourBand, 2}, Case{BandType::EightBand, 3}, Case{BandType::TenBand, 5},
          Case{BandType::TwentySixBand, 16}, Case{BandType::ThirtyOneBand, 17}}) {
        OfflineAudio audio;
        SoundSource& sine = audio.looping(sineClip(1000, 0.5f, 48000));
        AudioSpectrum& a = audio.world.createObject("Analyzer").add<AudioSpectrum>();
        a.bandType = c.bands;
        a.audioSource = &sine;
        audio.frames(30);

        ASSERT_EQ(AudioSpectrum::centresOf(c.bands)[c.band], 1000.0f);
        const auto& mean = a.MeanLevels();
        const auto loudest = std::size_t(std::max_element(mean.begin(), mean.end()) - mean.begin());
        EXPECT_EQ(loudest, c.band) << "band set " << int(c.bands);
        EXPECT_GT(mean[c.band], 0.1f);
        EXPECT_GE(a.PeakLevels()[c.band], a.Levels()[c.band]);
        EXPECT_EQ(audio.logs.count(LogLevel::Warning), 0u);
    }
}

}  // namespace
}  // namespace stagehand::testing
