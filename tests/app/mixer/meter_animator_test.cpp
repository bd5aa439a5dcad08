// The output meters: mask scales for sample magnitudes, and masks following what the listener
// hears.
#include "app/mixer/meter_animator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "offline_audio.h"

namespace stagehand::testing {
namespace {

TEST(MeterAnimator, MaskScalesForSampleMagnitudes) {
    struct Case {
        float magnitude, scale;
    };
    for (Case c : {Case{1, 0.2f}, Case{0.5f, 0.269f}, Case{0.1f, 0.430f}, Case{0.01f, 0.661f},
                   Case{std::exp(-8.0f), 1}, Case{1e-5f, 1}, Case{0, 1}, Case{std::nanf(""), 1}}) {
        EXPECT_NEAR(MeterAnimator::maskScaleFor(MeterAnimator::levelOf(c.magnitude)), c.scale,
                    0.0005f)
            << c.magnitude;
    }
}

class MeterTest : public ::testing::Test {
  protected:
    MeterTest() {
        SceneObject& o = audio.world.createObject("Meters");
        left = &audio.world.createObject("Left Mask", &o).add<UiImage>();
        right = &audio.world.createObject("Right Mask", &o).add<UiImage>();
        meters = &o.add<MeterAnimator>();
        meters->meterMaskLeft = left;
        meters->meterMaskRight = right;
    }

    OfflineAudio audio;
    UiImage* left = nullptr;
    UiImage* right = nullptr;
    MeterAnimator* meters = nullptr;
};

TEST_F(MeterTest, MasksFollowTheNewestOutputSampleOfEachChannel) {
    // A mono source panned hard left: full level on the left, nothing on the right.
    SoundSource& s = audio.looping(constantClip(0.5f, 4800, 1));
    s.setPan(-1);
    audio.frames(4);
    EXPECT_EQ(meters->samplesLeft.size(), 2u);
    EXPECT_FLOAT_EQ(meters->absInputL, 0.5f);
    EXPECT_FLOAT_EQ(meters->absInputR, 0);
    EXPECT_NEAR(left->object().localScale().y, 0.269f, 0.0005f);
    EXPECT_FLOAT_EQ(right->object().localScale().y, 1);
    EXPECT_EQ(left->object().localScale().x, 1);
    EXPECT_EQ(left->object().localScale().z, 1);
    s.stop();
    audio.frames(2);
    EXPECT_FLOAT_EQ(left->object().localScale().y, 1);
}

TEST(MeterFailures, WithoutAnAudioSystemTheMetersStayStillAndSaySoOnce) {
    LogCapture logs;
    World world;
    SceneObject& o = world.createObject("Meters");
    o.add<MeterAnimator>();
    for (int i = 0; i < 3; ++i) world.step(1.0f / 60);
    EXPECT_EQ(logs.count("MeterAnimator: no audio system"), 1u);
}

}  // namespace
}  // namespace stagehand::testing
