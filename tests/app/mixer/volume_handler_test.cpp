// The channel gain from fader and trim: the worked levels, the value sent to the mixer (which
// clamps it to its range), the trim recomputing with the last fader position, and no mixer.
#include "app/mixer/volume_handler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/resources/resources.h"
#include "offline_audio.h"

namespace stagehand::testing {
namespace {

// Checks how a channel's gain follows from its trim and fader, first as a pure calculation and
// then through a loaded mixer. The fixture ties one handler to a mixer parameter; its tests move
// the fader or trim and read that parameter back. The handler keeps both inputs between calls, so
// the order of calls matters. The last test leaves the mixer out.
TEST(VolumeHandler, LevelsOfTheWorkedValues) {
    struct Case {
        float trim, fader, level;
    };
    const float e = std::exp(1.0f);
    // The rows fit 100 * trim * fader - 80 + exp(trim): trim 2 with fader 0.5 gives 100 - 80 +
    // 7.39 = 27.39. At trim 0 the fader term vanishes and exp(0) adds 1, hence -79 at every fader
    // position.
    for (Case c : {Case{1, 0.5f, -30 + e}, Case{1, 1, 20 + e}, Case{1, 0, -80 + e}, Case{0, 0, -79},
                   Case{0, 0.7f, -79}, Case{0, 1, -79}, Case{2, 0.5f, 20 + std::exp(2.0f)},
                   Case{2, 0, -80 + std::exp(2.0f)}}) {
        EXPECT_NEAR(VolumeHandler::levelFor(c.trim, c.fader), c.level, 1e-4f)
            << "trim " << c.trim << ", fader " << c.fader;
    }
    EXPECT_NEAR(VolumeHandler::levelFor(1, 0.5f), -27.28f, 0.005f);
    EXPECT_NEAR(VolumeHandler::levelFor(1, 1), 22.72f, 0.005f);
    EXPECT_NEAR(VolumeHandler::levelFor(1, 0), -77.28f, 0.005f);
    EXPECT_NEAR(VolumeHandler::levelFor(2, 0.5f), 27.39f, 0.005f);
}

class VolumeTest : public ::testing::Test {
  protected:
    VolumeTest() {
        resources::setRoot(STAGEHAND_RESOURCE_DIR);
        EXPECT_TRUE(audio.system->loadMixer("Mixers/Trainer"));
        SceneObject& o = audio.world.createObject("CH1Fader");
        volume = &o.add<VolumeHandler>();
        volume->audioMixer = MixerLink::of(audio.world);
        volume->mixerParameter = "CH1Volume";
    }
    // Dereferences the lookup unchecked, so the loaded mixer must have this parameter.
    float sent() const { return *audio.system->mixer().parameter("CH1Volume"); }

    OfflineAudio audio;
    VolumeHandler* volume = nullptr;
};

TEST_F(VolumeTest, TheFaderSetsTheChannelLevelAndTheMixerClampsItsTop) {
    volume->setVolume(0.5f);
    EXPECT_FLOAT_EQ(volume->vol, 0.5f);
    EXPECT_NEAR(sent(), -27.28f, 0.005f);
    volume->setVolume(1);
    EXPECT_FLOAT_EQ(sent(), 20) << "22.72 is sent; the mixer's range ends at +20";
}

TEST_F(VolumeTest, TheTrimRecomputesWithTheLastFaderPosition) {
    volume->setTrim(1);
    EXPECT_FLOAT_EQ(sent(), -80) << "before any fader change the fader reads 0: silence";
    volume->setVolume(0.5f);
    volume->setTrim(0.5f);
    EXPECT_FLOAT_EQ(volume->trim, 0.5f);
    EXPECT_NEAR(sent(), VolumeHandler::levelFor(0.5f, 0.5f), 1e-4f);
    volume->setTrim(0);
    // Trim 0 cancels the fader, so the 0.5 set earlier no longer shows in the level.
    EXPECT_NEAR(sent(), -79, 1e-4f);
}

TEST(VolumeFailures, WithoutAMixerItSaysSoOnce) {
    LogCapture logs;
    World world;
    SceneObject& o = world.createObject("CH1Fader");
    VolumeHandler& volume = o.add<VolumeHandler>();
    volume.mixerParameter = "CH1Volume";
    volume.setVolume(0.5f);
    volume.setTrim(2);
    // Both setters run without a mixer, yet the message may appear only once; the two inputs must
    // still be stored.
    EXPECT_EQ(logs.count("no audio mixer"), 1u);
    EXPECT_FLOAT_EQ(volume.vol, 0.5f);
    EXPECT_FLOAT_EQ(volume.trim, 2);
}

}  // namespace
}  // namespace stagehand::testing
