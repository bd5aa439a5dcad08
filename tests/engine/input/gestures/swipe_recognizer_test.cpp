// Tests of the horizontal swipe recogniser with synthetic touch streams (96 dpi: 1 cm is about
// 37.8 pixels).
#include "engine/input/gestures/swipe_recognizer.h"

#include <gtest/gtest.h>

#include "touch_stream.h"

namespace stagehand {
namespace {

using testing::TouchStream;

// Draws strokes frame by frame and checks that SwipeRecognizer reports once for a single finger
// going mainly sideways, far and quickly enough. Each row of the table gets a new recogniser,
// repeats its step, lifts the finger and compares the number of reports and the direction, 1 for
// right and -1 for left. The last test sends two strokes through one recogniser to show that it
// becomes ready again.
struct SwipeCase {
    const char* name;
    Vec2 step;  // movement per frame from (200, 300), for `frames` frames
    int frames;
    bool secondFinger;
    int reports;
    int direction;
};

TEST(SwipeRecognizer, ReportsOnceSidewaysFarAndQuickEnoughAndNothingElse) {
    for (const SwipeCase& c : {
             // Six steps of 10 make 60 pixels, about 1.6 cm, in 0.1 s. The short row covers only
             // 30 pixels, below 1 cm; the slow one also covers 60 but takes a whole second.
             SwipeCase{"to the right", {10, 1}, 6, false, 1, 1},
             SwipeCase{"to the left", {-10, -1}, 6, false, 1, -1},
             SwipeCase{"too short", {6, 0}, 5, false, 0, 0},
             SwipeCase{"up and down", {2, 10}, 8, false, 0, 0},
             SwipeCase{"diagonal", {10, 8}, 8, false, 0, 0},
             SwipeCase{"too slow", {1, 0}, 60, false, 0, 0},
             SwipeCase{"with a second finger", {10, 0}, 6, true, 0, 0},
         }) {
        SwipeRecognizer swipe;
        TouchStream s(swipe);
        // Stays 0 unless the handler runs, so 0 in the table stands for no report.
        int direction = 0;
        swipe.addHandler([&](GestureRecognizer&) { direction = swipe.direction(); });
        Vec2 p{200, 300};
        s.down(1, p);
        if (c.secondFinger) s.down(2, {400, 300});
        s.frames();
        for (int i = 0; i < c.frames; ++i) {
            p = p + c.step;
            s.move(1, p);
            s.frames();
        }
        s.up(1, p);
        if (c.secondFinger) s.up(2, {400, 300});
        // The first frame delivers the lift and the second leaves time to return to Waiting, which
        // is required after failed strokes too.
        s.frames(2);
        EXPECT_EQ(s.reports, c.reports) << c.name;
        EXPECT_EQ(direction, c.direction) << c.name;
        EXPECT_EQ(swipe.state(), GestureState::Waiting) << c.name << ": ready for the next one";
    }
}

TEST(SwipeRecognizer, ASecondSwipeIsRecognisedAfterTheFirstFingerLifts) {
    SwipeRecognizer swipe;
    TouchStream s(swipe);
    for (int round = 0; round < 2; ++round) {
        s.down(1, {100, 100});
        s.frames();
        s.move(1, {160, 100});
        s.frames();
        // The finger travels on after it has already gone 60 pixels, yet each round adds just one
        // report.
        s.move(1, {220, 100});
        s.frames();
        s.up(1, {220, 100});
        s.frames(2);
    }
    EXPECT_EQ(s.reports, 2);
}

}  // namespace
}  // namespace stagehand
