// Tests of the single-tap recogniser with synthetic touch streams.
#include "engine/input/gestures/tap_recognizer.h"

#include <gtest/gtest.h>

#include <string>

#include "touch_stream.h"

namespace stagehand {
namespace {

using testing::TouchStream;

// Sends touches to a TapRecognizer and checks that it reports once, in the frame that delivers the
// lift, when a single finger leaves soon and close to where it landed. Calls such as down and up
// only prepare a change; the recogniser sees it when frames() runs. The remaining tests cover the
// limits of time, distance and finger count, the boundary and a reset in the middle of a touch.
TEST(TapRecognizer, QuickLiftReportsOnceWhereTheFingerLifted) {
    TapRecognizer tap;
    TouchStream s(tap);
    s.down(1, {100, 200});
    s.frames();
    EXPECT_EQ(s.reports, 0);
    EXPECT_EQ(tap.state(), GestureState::Possible);
    s.up(1, {104, 200});
    s.frames();
    EXPECT_EQ(s.reports, 1);
    EXPECT_EQ(tap.focus(), (Vec2{104, 200}));
    s.frames(3);
    EXPECT_EQ(s.reports, 1);
    EXPECT_EQ(tap.state(), GestureState::Waiting);
}

TEST(TapRecognizer, DownAndUpWithinOneFrameIsATap) {
    TapRecognizer tap;
    TouchStream s(tap);
    // No frame runs between the two calls, so a touch shorter than a frame must still be noticed.
    s.down(1, {5, 5}).up(1, {5, 5});
    s.frames(2);
    EXPECT_EQ(s.reports, 1);
}

struct TapCase {
    const char* name;
    // Frames before the move; one more passes between the move and the lift, so 3 means about 4/60
    // s of contact, while 40 is well over the 30 allowed.
    int heldFrames;
    Vec2 liftedAt;  // went down at (100, 100)
    bool secondFinger;
    int reports;
};

class TapLimits : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapLimits, FailsBeyondItsLimits) {
    const TapCase& c = GetParam();
    TapRecognizer tap;
    TouchStream s(tap);
    s.down(1, {100, 100});
    if (c.secondFinger) s.down(2, {200, 100});
    s.frames(c.heldFrames);
    // 10 pixels stay within the 18.9 allowed, 20 do not.
    s.move(1, c.liftedAt);
    s.frames();
    // Finger 2 is lifted in all cases, even where it never went down, and this must not disturb
    // the single-finger results.
    s.up(1, c.liftedAt).up(2, {200, 100});
    s.frames(2);
    EXPECT_EQ(s.reports, c.reports) << c.name;
}

// 0.5 cm at 96 dpi is about 18.9 pixels; 0.5 s is 30 frames.
INSTANTIATE_TEST_SUITE_P(Cases, TapLimits,
                         ::testing::Values(TapCase{"SmallMovement", 3, {110, 100}, false, 1},
                                           TapCase{"MovedTooFar", 3, {120, 100}, false, 0},
                                           TapCase{"HeldTooLong", 40, {100, 100}, false, 0},
                                           TapCase{"TwoFingers", 3, {100, 100}, true, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TapRecognizer, OnlyTouchesThatWentDownInsideTheBoundaryCount) {
    TapRecognizer tap;
    tap.setBoundary(Rect{0, 0, 50, 50});
    TouchStream s(tap);
    // x = 60 lies outside the boundary, which ends at 50. Lifting inside at 40 does not help, as
    // the landing point decides.
    s.down(1, {60, 10});
    s.frames();
    s.up(1, {40, 10});
    s.frames(2);
    EXPECT_EQ(s.reports, 0);
    s.down(2, {10, 10});
    s.frames();
    s.up(2, {10, 10});
    s.frames(2);
    EXPECT_EQ(s.reports, 1);
}

TEST(TapRecognizer, ResetForgetsTheFingerThatIsDown) {
    TapRecognizer tap;
    TouchStream s(tap);
    s.down(1, {10, 10});
    s.frames();
    // The finger is still down here, so its later lift must not be taken for a tap.
    tap.reset();
    s.up(1, {10, 10});
    s.frames(2);
    EXPECT_EQ(s.reports, 0);
    // The same touch id counts again once the finger has lifted and landed anew.
    s.down(1, {10, 10});
    s.frames();
    s.up(1, {10, 10});
    s.frames();
    EXPECT_EQ(s.reports, 1);
}

}  // namespace
}  // namespace stagehand
