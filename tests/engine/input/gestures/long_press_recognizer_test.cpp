// Tests of the long-press recogniser with synthetic touch streams.
#include "engine/input/gestures/long_press_recognizer.h"

#include <gtest/gtest.h>

#include <string>

#include "touch_stream.h"

namespace stagehand {
namespace {

using testing::TouchStream;

// 1 cm at 96 dpi is 37.8 pixels; 0.5 s is 30 frames of 1/60 s.
TEST(LongPressRecognizer, ReportsOnceWhenHeldHalfASecond) {
    LongPressRecognizer press;
    TouchStream s(press);
    s.down(1, {100, 100});
    // The frame in which the finger lands starts the clock at zero, so 30 frames make only 29/60 s
    // of holding; the 31st completes the half second.
    s.frames(30);
    EXPECT_EQ(s.reports, 0);
    s.frames();
    EXPECT_EQ(s.reports, 1);
    EXPECT_EQ(press.state(), GestureState::Active);
    // Holding on for another second adds no report; the recogniser stays active until the finger
    // lifts.
    s.frames(60);
    EXPECT_EQ(s.reports, 1);
    s.up(1, {100, 100});
    s.frames(2);
    EXPECT_EQ(press.state(), GestureState::Waiting);
}

// The finger lands at (100, 100), and movedTo is an absolute position, not an offset. GoogleTest
// uses name as part of the test name, so it may hold only letters, digits and underscores.
struct Drift {
    const char* name;
    Vec2 movedTo;
    int reports;
};

class LongPressDrift : public ::testing::TestWithParam<Drift> {};

TEST_P(LongPressDrift, MovementOverACentimetreCancelsIt) {
    const Drift& c = GetParam();
    LongPressRecognizer press;
    TouchStream s(press);
    s.down(1, {100, 100});
    s.frames(10);
    // The straight-line distance from the landing point counts: 30 pixels stay below 37.8, while
    // 30 across and 30 up make 42.4 pixels and fail although neither axis alone would.
    s.move(1, c.movedTo);
    s.frames(40);
    EXPECT_EQ(s.reports, c.reports) << c.name;
    if (c.reports == 0) {
        EXPECT_EQ(press.state(), GestureState::Failed) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LongPressDrift,
                         ::testing::Values(Drift{"Still", {100, 100}, 1},
                                           Drift{"Moved30Pixels", {130, 100}, 1},
                                           Drift{"Diagonal11Millimetres", {130, 130}, 0},
                                           Drift{"Moved40Pixels", {100, 60}, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(LongPressRecognizer, AnyNumberOfFingers) {
    LongPressRecognizer press;
    TouchStream s(press);
    s.down(1, {100, 100}).down(2, {200, 100}).down(3, {300, 100});
    // Further fingers neither cancel the press nor add reports of their own.
    s.frames(31);
    EXPECT_EQ(s.reports, 1);
}

TEST(LongPressRecognizer, LiftingEarlyReportsNothing) {
    LongPressRecognizer press;
    TouchStream s(press);
    s.down(1, {100, 100});
    s.frames(20);
    s.up(1, {100, 100});
    s.frames(30);
    EXPECT_EQ(s.reports, 0);
}

TEST(LongPressRecognizer, ResetCancelsThePressInProgressOnly) {
    LongPressRecognizer press;
    TouchStream s(press);
    s.down(1, {100, 100});
    s.frames(20);
    press.reset();
    // The finger is still down and 40 frames would be long enough for a press, but after a reset
    // it must lift and land again to count.
    s.frames(40);
    EXPECT_EQ(s.reports, 0);
    s.up(1, {100, 100});
    // Lets the recogniser see the lift before the same touch id goes down again.
    s.frames();
    s.down(1, {100, 100});
    s.frames(31);
    EXPECT_EQ(s.reports, 1);
}

TEST(LongPressRecognizer, UsesTheDisplayDensityForItsCentimetre) {
    LongPressRecognizer press;
    int reports = 0;
    press.addHandler([&](GestureRecognizer&) { ++reports; });
    Touch t;
    t.id = 1;
    t.startPosition = {0, 0};
    t.position = {0, 0};
    t.phase = TouchPhase::Began;
    GestureFrame f;
    // The span refers to t itself, so the changes made to t below reach the next update without
    // building a new frame.
    f.touches = std::span<const Touch>(&t, 1);
    f.frameSeconds = 0.1f;
    f.pixelsPerCentimetre = 200;  // a dense phone screen: 1 cm is 200 pixels
    press.update(f);
    t.phase = TouchPhase::Moved;
    // 150 pixels are 0.75 cm on this screen and within the limit; at 96 dpi they would be almost 4
    // cm and cancel the press.
    t.position = {150, 0};
    // Six updates of 0.1 s take the hold past the half second.
    for (int i = 0; i < 6; ++i) press.update(f);
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace stagehand
