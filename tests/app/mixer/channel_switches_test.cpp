// Solo and mute: the cross-channel rule over every combination of switches, a switch's value
// reported twice, the plain mute switch, and a missing solo object.
#include "app/mixer/mute_handler.h"
#include "app/mixer/solo_handler.h"

#include <gtest/gtest.h>

#include <array>

#include "offline_audio.h"

namespace stagehand::testing {
namespace {

class SwitchTest : public ::testing::Test {
  protected:
    SwitchTest() {
        for (std::size_t i = 0; i < 3; ++i)
            sources[i] = &audio.source(constantClip(0.25f, 4800), "CH" + std::to_string(i + 1));
        for (std::size_t i = 0; i < 3; ++i) {
            SceneObject& o = world.createObject("CH" + std::to_string(i + 1) + "Solo");
            SoloHandler& h = o.add<SoloHandler>();
            h.as1 = sources[0];
            h.as2 = sources[1];
            h.as3 = sources[2];
            h.audioSource = sources[i];
            handlers[i] = &h;
        }
        audio.frames(1);  // the handlers find each other
    }

    // Channel i is silent exactly when it is muted, or another channel is soloed and it is not.
    void expectRule(const std::string& when) const {
        const bool anySolo =
            handlers[0]->soloed() || handlers[1]->soloed() || handlers[2]->soloed();
        for (std::size_t i = 0; i < 3; ++i) {
            const bool silent = handlers[i]->muted() || (anySolo && !handlers[i]->soloed());
            EXPECT_EQ(sources[i]->muted(), silent) << "channel " << i + 1 << " after " << when;
        }
    }

    OfflineAudio audio;
    World& world = audio.world;
    std::array<SoundSource*, 3> sources{};
    std::array<SoloHandler*, 3> handlers{};
};

TEST_F(SwitchTest, EveryCombinationOfSolosAndMutesFollowsTheRuleAfterEachChange) {
    // Bits 0..2: solo of channels 1..3; bits 3..5: their mutes. Each combination is switched on
    // one switch at a time and off again in the same order.
    for (int combination = 0; combination < 64; ++combination) {
        for (int pass = 0; pass < 2; ++pass)
            for (int bit = 0; bit < 6; ++bit) {
                if (!(combination & (1 << bit))) continue;
                SoloHandler& h = *handlers[static_cast<std::size_t>(bit % 3)];
                if (bit < 3) {
                    h.setSoloed(pass == 0);
                } else {
                    h.setMuted(pass == 0);
                }
                expectRule("combination " + std::to_string(combination) + ", switch " +
                           std::to_string(bit) + (pass ? " off" : " on"));
            }
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_FALSE(handlers[i]->soloed());
            EXPECT_FALSE(sources[i]->muted()) << "all switches off: every channel plays";
        }
    }
}

TEST_F(SwitchTest, TheWorkedCasesOfTheRule) {
    handlers[1]->setSoloed(true);
    EXPECT_TRUE(sources[0]->muted());
    EXPECT_FALSE(sources[1]->muted());
    EXPECT_TRUE(sources[2]->muted());
    handlers[2]->setSoloed(true);
    EXPECT_TRUE(sources[0]->muted());
    EXPECT_FALSE(sources[2]->muted());
    handlers[2]->setSoloed(false);
    handlers[1]->setMuted(true);
    EXPECT_TRUE(sources[0]->muted() && sources[1]->muted() && sources[2]->muted())
        << "solo and mute on channel 2: all silent";
    handlers[1]->setMuted(false);
    handlers[1]->setSoloed(false);
    EXPECT_FALSE(sources[0]->muted() || sources[1]->muted() || sources[2]->muted());
}

TEST_F(SwitchTest, ASwitchsValueIsTheFlagEvenWhenReportedTwice) {
    for (bool value : {true, false}) {
        for (int times = 0; times < 2; ++times) {
            handlers[0]->setSoloed(value);
            EXPECT_EQ(handlers[0]->soloed(), value);
            handlers[2]->setMuted(value);
            EXPECT_EQ(handlers[2]->muted(), value);
            expectRule(std::string("solo 1 and mute 3 ") + (value ? "on" : "off") + " again");
        }
    }
}

TEST_F(SwitchTest, ThePlainMuteSwitchSetsItsSourceAndIgnoresTheSoloRule) {
    SceneObject& o = world.createObject("Extra Mute");
    MuteHandler& mute = o.add<MuteHandler>();
    mute.audioSource = sources[0];
    handlers[1]->setSoloed(true);
    for (int times = 0; times < 2; ++times) {
        mute.setMuted(true);
        EXPECT_TRUE(mute.muted());
        EXPECT_TRUE(sources[0]->muted());
    }
    for (int times = 0; times < 2; ++times) {
        mute.setMuted(false);
        EXPECT_FALSE(mute.muted());
        EXPECT_FALSE(sources[0]->muted()) << "the solo on channel 2 is not applied by it";
    }
}

TEST(SwitchFailures, AMissingSoloObjectIsLoggedOnTheFirstChangeAndNothingBreaks) {
    OfflineAudio audio;
    SoundSource& a = audio.source(constantClip(0.25f, 4800), "CH1");
    SceneObject& o = audio.world.createObject("CH1Solo");
    SoloHandler& h = o.add<SoloHandler>();
    h.as1 = &a;
    h.as2 = &a;
    h.as3 = &a;
    h.audioSource = &a;
    SceneObject& unmuted = audio.world.createObject("Mute Without Source");
    MuteHandler& mute = unmuted.add<MuteHandler>();
    audio.frames(1);
    EXPECT_FALSE(audio.logs.contains("SoloHandler"));
    h.setSoloed(true);
    EXPECT_TRUE(audio.logs.contains("no object \"CH2Solo\" with a SoloHandler"));
    EXPECT_TRUE(h.soloed());
    EXPECT_FALSE(a.muted());
    h.setMuted(true);
    EXPECT_TRUE(a.muted()) << "its own source is still muted";
    mute.setMuted(true);
    EXPECT_TRUE(audio.logs.contains("MuteHandler: no sound source"));
}

}  // namespace
}  // namespace stagehand::testing
