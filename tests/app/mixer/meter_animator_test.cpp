// The output meters: the bar's scale, the peak follower with its release, hold and clip latch, and
// masks following what the listener hears, steadily for a steady signal.
#include "app/mixer/meter_animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "offline_audio.h"

namespace stagehand::testing {
namespace {

TEST(MeterAnimator, BarsReadSixtyDecibelsUpToFullScale) {
    struct Case {
        float db, fraction;
    };
    for (Case c : {Case{0, 1}, Case{-6, 0.9f}, Case{-30, 0.5f}, Case{-60, 0}, Case{-90, 0},
                   Case{3, 1}, Case{std::nanf(""), 0}})
        EXPECT_NEAR(MeterAnimator::fractionFor(c.db), c.fraction, 1e-5f) << c.db;
}

TEST(MeterAnimator, APeakRisesAtOnceFallsAtTheReleaseAndIsHeldThenLatchesAClip) {
    MeterAnimator::Channel ch;
    MeterAnimator::follow(ch, 0.5f, 1.0f / 60);
    EXPECT_NEAR(ch.shownDb, -6.02f, 0.01f);
    EXPECT_NEAR(ch.heldDb, -6.02f, 0.01f);
    // Silence: the bar falls at the release rate, the line stays for the hold time, then falls.
    for (int i = 0; i < 60; ++i) MeterAnimator::follow(ch, 0, 1.0f / 60);
    EXPECT_NEAR(ch.shownDb, -6.02f - MeterAnimator::kReleaseDbPerSecond, 0.05f);
    EXPECT_NEAR(ch.heldDb, -6.02f, 0.01f);
    for (int i = 0; i < 60; ++i) MeterAnimator::follow(ch, 0, 1.0f / 60);
    EXPECT_LT(ch.heldDb, -6.1f);
    EXPECT_GE(ch.heldDb, ch.shownDb);
    EXPECT_FALSE(ch.clipped);
    MeterAnimator::follow(ch, 1.0f, 1.0f / 60);
    EXPECT_TRUE(ch.clipped);
    for (int i = 0; i < 600; ++i) MeterAnimator::follow(ch, 0.1f, 1.0f / 60);
    EXPECT_TRUE(ch.clipped) << "a clip stays lit until it is reset";
    EXPECT_NEAR(ch.shownDb, -20, 0.01f);
}

class MeterTest : public ::testing::Test {
  protected:
    MeterTest() {
        SceneObject& o = audio.world.createObject("Meters");
        left = &audio.world.createObject("Left Mask", &o).add<UiImage>();
        right = &audio.world.createObject("Right Mask", &o).add<UiImage>();
        lamp = &audio.world.createObject("Left Clip", &o).add<UiImage>();
        meters = &o.add<MeterAnimator>();
        meters->meterMaskLeft = left;
        meters->meterMaskRight = right;
        meters->clipLeft = lamp;
    }
    float leftBar() const { return 1 - left->object().localScale().y; }

    OfflineAudio audio;
    UiImage* left = nullptr;
    UiImage* right = nullptr;
    UiImage* lamp = nullptr;
    MeterAnimator* meters = nullptr;
};

TEST_F(MeterTest, MasksFollowThePeakOfEachFramesBlockOfEachChannel) {
    // A mono source panned hard left: full level on the left, nothing on the right.
    SoundSource& s = audio.looping(constantClip(0.5f, 4800, 1));
    s.setPan(-1);
    audio.frames(4);
    EXPECT_FLOAT_EQ(meters->absInputL, 0.5f);
    EXPECT_FLOAT_EQ(meters->absInputR, 0);
    EXPECT_NEAR(leftBar(), MeterAnimator::fractionFor(-6.02f), 0.001f);
    EXPECT_FLOAT_EQ(right->object().localScale().y, 1);
    EXPECT_EQ(left->object().localScale().x, 1);
    s.stop();
    audio.frames(400);  // over 6 s
    EXPECT_FLOAT_EQ(left->object().localScale().y, 1) << "back to the floor after the release";
}

TEST_F(MeterTest, ASteadySineStandsStillAndFullScaleLightsTheWholeBarAndTheClipLamp) {
    audio.looping(sineClip(441, 0.5f, 48000));
    audio.frames(8);
    float low = 1, high = 0;
    for (int i = 0; i < 60; ++i) {
        audio.frames(1);
        low = std::min(low, leftBar());
        high = std::max(high, leftBar());
    }
    EXPECT_LT(high - low, 0.005f) << "frame to frame, a steady sine moves the bar by < 0.3 dB";
    // A centred mono sine of 0.5 reaches each side at 0.5 / sqrt(2): -9.03 dBFS.
    EXPECT_NEAR(high, MeterAnimator::fractionFor(-9.03f), 0.005f);
    EXPECT_EQ(lamp->color, meters->clipUnlit);

    audio.looping(constantClip(1.0f, 4800));
    audio.frames(4);
    EXPECT_FLOAT_EQ(leftBar(), 1);
    EXPECT_EQ(lamp->color, meters->clipLit);
    meters->resetClip();
    EXPECT_EQ(lamp->color, meters->clipUnlit);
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
