// Tests of touch ownership: the claim table, and recognisers that claim when they recognise,
// leave alone what others hold, and start over when their touch is taken.
#include "engine/input/touch_claims.h"

#include <gtest/gtest.h>

#include "engine/input/gestures/pinch_recognizer.h"
#include "engine/input/gestures/rotation_recognizer.h"
#include "engine/input/gestures/tap_recognizer.h"
#include "touch_stream.h"

namespace stagehand {
namespace {

using testing::TouchStream;

TEST(TouchClaims, OneOwnerPerTouchUntilItIsReleasedOrGone) {
    TouchClaims claims;
    int a = 0, b = 0;
    EXPECT_EQ(claims.ownerOf(1), nullptr);
    EXPECT_TRUE(claims.claim(1, &a));
    EXPECT_TRUE(claims.claim(1, &a)) << "claiming again is fine";
    EXPECT_FALSE(claims.claim(1, &b)) << "the first owner keeps it";
    EXPECT_TRUE(claims.heldByOther(1, &b));
    EXPECT_FALSE(claims.heldByOther(1, &a));
    EXPECT_TRUE(claims.claim(2, &b));

    Touch still;
    still.id = 2;
    claims.forgetGone(std::span<const Touch>(&still, 1));
    EXPECT_EQ(claims.ownerOf(1), nullptr) << "touch 1 is gone";
    EXPECT_EQ(claims.ownerOf(2), &b);
    claims.release(2);
    EXPECT_EQ(claims.ownerOf(2), nullptr);
}

TEST(TouchClaims, ARecogniserClaimsItsTouchesWhenItRecognisesATapDoesNot) {
    TouchClaims claims;
    PinchRecognizer pinch;
    TouchStream s(pinch);
    s.claims = &claims;
    s.down(1, {100, 100});
    s.frames();
    EXPECT_EQ(claims.ownerOf(1), nullptr) << "one finger is no pinch yet";
    s.down(2, {200, 100});
    s.frames();
    EXPECT_EQ(claims.ownerOf(1), &pinch);
    EXPECT_EQ(claims.ownerOf(2), &pinch);

    TapRecognizer tap;
    TouchStream t(tap);
    t.claims = &claims;
    t.down(5, {10, 10});
    t.frames();
    t.up(5, {10, 10});
    t.frames();
    EXPECT_EQ(t.reports, 1);
    EXPECT_EQ(claims.ownerOf(5), nullptr);
}

TEST(TouchClaims, ATouchHeldByAnotherOwnerIsNotFollowedAndTakingOneEndsTheGesture) {
    TouchClaims claims;
    int scrollView = 0;
    RotationRecognizer rotation;
    rotation.setCenter({100, -1000});
    TouchStream s(rotation);
    s.claims = &claims;

    // Held before it went down to the recogniser: never followed.
    s.down(1, {100, 100});
    claims.claim(1, &scrollView);
    s.frames();
    s.move(1, {130, 100});
    s.frames();
    EXPECT_EQ(s.reports, 0);
    EXPECT_EQ(rotation.state(), GestureState::Waiting);
    s.up(1, {130, 100});
    s.frames(2);
    claims.clear();

    // Taken while the recogniser was following it: it starts over and reports no more.
    s.down(1, {100, 100});
    s.frames();
    claims.claim(1, &scrollView);
    s.move(1, {130, 100});
    s.frames();
    EXPECT_EQ(s.reports, 0);
    EXPECT_EQ(claims.ownerOf(1), &scrollView);
    s.up(1, {130, 100});
    s.frames(2);
}

}  // namespace
}  // namespace stagehand
