// Tests of the pinch recogniser with synthetic touch streams.
#include "engine/input/gestures/pinch_recognizer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "touch_stream.h"

namespace stagehand {
namespace {

using testing::TouchStream;

// Two fingers centred on (300, 400), `from` pixels apart, spreading to `to` over `frames` frames;
// every report's scale change is added to `total` (which must outlive the recogniser).
float pinchTotal(PinchRecognizer& pinch, TouchStream& s, float from, float to, int frames,
                 float& total) {
    // Each change is measured against the start distance, not the previous distance, so the
    // changes can be summed: going from 100 to 150 in 10 frames gives ten steps of 5/100, in all
    // 0.5.
    pinch.addHandler([&pinch, &total](GestureRecognizer&) { total += pinch.scaleChange(); });
    s.down(1, {300 - from / 2, 400}).down(2, {300 + from / 2, 400});
    // This frame fixes the start distance, so it must run before the first move.
    s.frames();
    for (int i = 1; i <= frames; ++i) {
        // The distance grows in equal parts and reaches exactly `to` in the last frame. Each
        // finger takes half of it, which keeps the midpoint in place.
        const float d = from + (to - from) * static_cast<float>(i) / static_cast<float>(frames);
        s.move(1, {300 - d / 2, 400}).move(2, {300 + d / 2, 400});
        s.frames();
    }
    return total;
}

TEST(PinchRecognizer, SpreadingFrom100To150PixelsReportsHalfInAll) {
    for (int frames : {1, 10, 37}) {
        float total = 0;
        PinchRecognizer pinch;
        TouchStream s(pinch);
        EXPECT_NEAR(pinchTotal(pinch, s, 100, 150, frames, total), 0.5f, 1e-4f)
            << frames << " frames";
        // Every frame with movement reports once; the landing frame reports nothing.
        EXPECT_EQ(s.reports, frames);
        EXPECT_FLOAT_EQ(pinch.startDistance(), 100.0f);
        EXPECT_EQ(pinch.focus(), (Vec2{300, 400}));
    }
}

TEST(PinchRecognizer, OneReportOfTheWholeSpreadIsTheChangeOverTheStartDistance) {
    float total = 0;
    PinchRecognizer pinch;
    TouchStream s(pinch);
    pinchTotal(pinch, s, 100, 150, 1, total);
    EXPECT_FLOAT_EQ(pinch.scaleChange(), 0.5f);
}

TEST(PinchRecognizer, ClosingTheFingersReportsANegativeChange) {
    float total = 0;
    PinchRecognizer pinch;
    TouchStream s(pinch);
    // Closing from 200 to 100 gives -100/200, again relative to the start distance.
    EXPECT_NEAR(pinchTotal(pinch, s, 200, 100, 5, total), -0.5f, 1e-4f);
}

TEST(PinchRecognizer, OneFingerIsNoPinch) {
    PinchRecognizer pinch;
    TouchStream s(pinch);
    s.down(1, {0, 0});
    s.frames();
    s.move(1, {50, 0});
    s.frames();
    EXPECT_EQ(s.reports, 0);
    EXPECT_NE(pinch.state(), GestureState::Active);
}

TEST(PinchRecognizer, LiftingAFingerEndsItAndANewPinchTakesANewStartDistance) {
    float total = 0;
    PinchRecognizer pinch;
    TouchStream s(pinch);
    pinchTotal(pinch, s, 100, 150, 2, total);
    // 375 is where the spread left this finger: 300 plus half of 150.
    s.up(2, {375, 400});
    s.frames();
    EXPECT_EQ(pinch.state(), GestureState::Ended);
    const int before = s.reports;
    s.move(1, {0, 400});  // one finger left: no more reports
    s.frames();
    EXPECT_EQ(s.reports, before);
    s.up(1, {0, 400});
    // With no finger left, the recogniser goes from Ended back to Waiting and can take a new
    // pinch.
    s.frames(2);
    EXPECT_EQ(pinch.state(), GestureState::Waiting);

    s.down(3, {0, 0}).down(4, {40, 0});
    s.frames();
    s.move(4, {60, 0});
    s.frames();
    // The new pair starts 40 pixels apart and gains 20, so the change is 20/40. Had the old
    // distance of 100 been kept, it would be 0.2.
    EXPECT_FLOAT_EQ(pinch.startDistance(), 40.0f);
    EXPECT_FLOAT_EQ(pinch.scaleChange(), 0.5f);
}

TEST(PinchRecognizer, FingersStartingOnOnePointGiveFiniteChanges) {
    PinchRecognizer pinch;
    TouchStream s(pinch);
    // Both fingers share one point, so the start distance is zero, and dividing by it unguarded
    // would give infinity.
    s.down(1, {10, 10}).down(2, {10, 10});
    s.frames();
    s.move(2, {20, 10});
    s.frames();
    EXPECT_EQ(s.reports, 1);
    EXPECT_TRUE(std::isfinite(pinch.scaleChange()));
}

}  // namespace
}  // namespace stagehand
