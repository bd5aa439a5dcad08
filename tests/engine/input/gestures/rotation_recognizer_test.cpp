// Tests of the one-finger rotation recogniser with synthetic touch streams.
#include "engine/input/gestures/rotation_recognizer.h"

#include <gtest/gtest.h>

#include <string>

#include <cmath>
#include <vector>

#include "touch_stream.h"

namespace stagehand {
namespace {

using testing::TouchStream;

// Leads a synthetic finger around a centre and checks the clockwise degrees that
// RotationRecognizer reports for each frame. Paths are given as counter-clockwise angles with y
// pointing up, while reported steps are positive when clockwise, so the sign flips between input
// and expectation. The centre is set before the finger lands, and the landing frame gives the
// direction from which the first step is measured. Further tests cover the angle function alone, a
// second finger and a boundary.
Vec2 onCircle(Vec2 centre, float radius, float degreesCounterClockwise) {
    const float a = degreesCounterClockwise * kDegToRad;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

struct Turn {
    const char* name;
    float fromDegrees, toDegrees;  // counter-clockwise angles of the finger around the centre
    int frames;
    // Equals fromDegrees minus toDegrees: from 170 to 190 is a turn of -20.
    float clockwiseTotal;
};

class RotationTurns : public ::testing::TestWithParam<Turn> {};

TEST_P(RotationTurns, StepsAddUpToTheClockwiseTurn) {
    const Turn& c = GetParam();
    const Vec2 centre{200, 300};
    RotationRecognizer rot;
    rot.setCenter(centre);
    std::vector<float> steps;
    rot.addHandler([&](GestureRecognizer&) { steps.push_back(rot.stepDegrees()); });
    TouchStream s(rot);
    s.down(1, onCircle(centre, 120, c.fromDegrees));
    s.frames();
    for (int i = 1; i <= c.frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(c.frames);
        // Small steps keep the direction clear: -350 degrees over 35 frames is 10 clockwise per
        // frame, while a single jump of 350 would look like 10 the other way.
        s.move(1, onCircle(centre, 120, c.fromDegrees + (c.toDegrees - c.fromDegrees) * t));
        s.frames();
    }
    float total = 0;
    for (float step : steps) {
        EXPECT_GE(step, -180.0f);
        EXPECT_LE(step, 180.0f);
        total += step;
    }
    // One step for each moved frame and none for the landing frame.
    EXPECT_EQ(static_cast<int>(steps.size()), c.frames) << c.name;
    EXPECT_NEAR(total, c.clockwiseTotal, 1e-2f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, RotationTurns,
                         ::testing::Values(Turn{"QuarterClockwise", 0, -90, 9, 90},
                                           Turn{"QuarterAnticlockwise", 0, 90, 9, -90},
                                           Turn{"AcrossTheLeftSide", 170, 190, 4, -20},
                                           Turn{"NearlyAWholeTurn", 0, -350, 35, 350}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(RotationRecognizer, ClockwiseDegreesStayWithinAHalfTurn) {
    struct Case {
        Vec2 from, to;
        float expected;
    };
    // With y up, going from right to down is a quarter turn clockwise. The third pair crosses the
    // left side, where a plain angle jumps between 180 and -180; the true turn is twice
    // atan(0.01), about 1.1459 degrees counter-clockwise. Equal directions give 0.
    for (const Case& c : {Case{{1, 0}, {0, -1}, 90}, Case{{1, 0}, {0, 1}, -90},
                          Case{{-1, 0.01f}, {-1, -0.01f}, -1.1459f}, Case{{0, 1}, {0, 1}, 0}})
        EXPECT_NEAR(clockwiseDegrees(c.from, c.to), c.expected, 1e-3f);
}

TEST(RotationRecognizer, ASecondFingerEndsTheTurn) {
    RotationRecognizer rot;
    rot.setCenter({0, 0});
    TouchStream s(rot);
    s.down(1, {100, 0});
    s.frames();
    s.move(1, {100, -10});
    s.frames();
    EXPECT_EQ(s.reports, 1);
    s.down(2, {0, 100});
    s.frames();
    // The first finger moves on, but the turn has ended and no second report comes.
    s.move(1, {100, -30});
    s.frames();
    EXPECT_EQ(s.reports, 1);
    EXPECT_EQ(rot.state(), GestureState::Ended);
}

TEST(RotationRecognizer, FingerOutsideTheBoundaryTurnsNothing) {
    RotationRecognizer rot;
    rot.setCenter({0, -1000});
    rot.setBoundary(Rect{50, 50, 100, 100});
    TouchStream s(rot);
    // The finger lands left of the boundary and then moves inside; where it landed decides, so the
    // whole drag is ignored.
    s.down(1, {10, 100});
    s.frames();
    s.move(1, {80, 100});
    s.frames();
    EXPECT_EQ(s.reports, 0);
    s.up(1, {80, 100});
    s.frames(2);
    // Sideways drags over a knob far above the centre turn it clockwise when going right.
    s.down(2, {60, 100});
    s.frames();
    s.move(2, {90, 100});
    s.frames();
    EXPECT_EQ(s.reports, 1);
    // Seen from the centre, the finger goes from (60, 1100) to (90, 1100), a clockwise turn of
    // about 1.6 degrees.
    EXPECT_GT(rot.stepDegrees(), 0.0f);
}

}  // namespace
}  // namespace stagehand
