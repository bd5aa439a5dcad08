// The measurement generator played by a sound source through the offline output: the level and
// the mute set on the main thread reach the output, the mute ramps instead of clicking, and a
// restart ramps up again from silence; rendering, as the audio thread does, allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "allocation_counter.h"
#include "app/system/generator_feed.h"
#include "offline_audio.h"

namespace stagehand::system {
namespace {

constexpr int kRate = 48000;

double dbfs(double rms) {
    return 20 * std::log10(rms);
}

TEST(GeneratorFeed, LevelAndMuteFromTheMainThreadReachTheOutput) {
    stagehand::testing::OfflineAudio audio;
    GeneratorSettings settings;
    settings.kind = SignalKind::Sine;
    settings.levelDbfs = -20;
    auto feed = std::make_shared<GeneratorFeed>(settings, kRate);
    SoundSource& source = audio.world.createObject("Generator").add<SoundSource>();
    source.setPan(-1);  // the whole signal on the left, at unity
    source.setSignal(feed);
    source.play();
    // The first frame is still ramping up: far below the level.
    audio.frames(1);
    const auto first = audio.output(stagehand::testing::kFrameSamples);
    EXPECT_LT(dbfs(stagehand::testing::rms(first)), -40);
    // Past the ramp-up a sine at -20 dBFS peak reads 3 dB less as RMS (over 20 whole periods).
    audio.frames(int(SignalGenerator::kRampUpSeconds * 64) + 8);
    EXPECT_NEAR(dbfs(stagehand::testing::rms(audio.output(960))), -23.01, 0.05);
    feed->setLevelDbfs(-30);
    audio.frames(2);
    EXPECT_NEAR(dbfs(stagehand::testing::rms(audio.output(960))), -33.01, 0.05);
    EXPECT_DOUBLE_EQ(feed->levelDbfs(), -30);

    // Muted: one frame (15.6 ms) into the 50 ms ramp the signal is still there, then silence.
    feed->setMuted(true);
    audio.frames(1);
    EXPECT_GT(stagehand::testing::rms(audio.output(100)), 0.0);
    audio.frames(4);
    EXPECT_EQ(stagehand::testing::rms(audio.output(100)), 0.0);
    feed->setMuted(false);
    audio.frames(5);
    EXPECT_NEAR(dbfs(stagehand::testing::rms(audio.output(960))), -33.01, 0.05);
    EXPECT_GT(feed->played(), std::uint64_t(2 * kRate));

    // Playing again starts over from silence.
    source.play();
    audio.frames(1);
    EXPECT_LT(dbfs(stagehand::testing::rms(audio.output(stagehand::testing::kFrameSamples))), -40);
    EXPECT_EQ(feed->played(), stagehand::testing::kFrameSamples);
}

TEST(GeneratorFeed, RenderingAllocatesNothingForAnySignal) {
    for (const SignalKind kind : {SignalKind::Pink, SignalKind::White, SignalKind::PeriodicPink,
                                  SignalKind::Sweep, SignalKind::Sine}) {
        SCOPED_TRACE(int(kind));
        GeneratorSettings settings;
        settings.kind = kind;
        settings.sweep.seconds = 1;
        GeneratorFeed feed(settings, kRate);
        float block[64];
        long counted = 0;
        {
            stagehand::testing::CountAllocations counting;
            for (int i = 0; i < 200; ++i) {
                if (i == 50) feed.setLevelDbfs(-10);
                if (i == 100) feed.setMuted(true);
                if (i == 150) feed.restart();
                feed.render(block, 64);
            }
            counted = counting.count();
        }
        EXPECT_EQ(counted, 0);
    }
}

}  // namespace
}  // namespace stagehand::system
