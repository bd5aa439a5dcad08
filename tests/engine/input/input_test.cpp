// Tests of the input service: per-frame key, mouse and touch states.
#include "engine/input/input.h"

#include <gtest/gtest.h>

namespace stagehand {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class FakeSource : public InputEventSource {
  public:
    explicit FakeSource(std::vector<InputEvent>* pending) : pending_(pending) {}
    void poll(std::vector<InputEvent>& out) override {
        out.insert(out.end(), pending_->begin(), pending_->end());
        pending_->clear();
    }

  private:
    std::vector<InputEvent>* pending_;
};

TEST(Input, KeyWentDownOnlyInItsFrameAndStaysHeld) {
    Input in;
    in.push(InputEvent::keyDown(Key::Escape));
    in.advanceFrame(kFrame);
    EXPECT_TRUE(in.keyWentDown(kBackKey));
    EXPECT_TRUE(in.keyHeld(Key::Escape));
    in.push(InputEvent::keyDown(Key::Escape));  // auto-repeat
    in.advanceFrame(kFrame);
    EXPECT_FALSE(in.keyWentDown(Key::Escape));
    EXPECT_TRUE(in.keyHeld(Key::Escape));
    in.push(InputEvent::keyUp(Key::Escape));
    in.advanceFrame(kFrame);
    EXPECT_TRUE(in.keyWentUp(Key::Escape));
    EXPECT_FALSE(in.keyHeld(Key::Escape));
    in.advanceFrame(kFrame);
    EXPECT_FALSE(in.keyWentUp(Key::Escape));
}

TEST(Input, KeyPressedAndReleasedWithinOneFrameIsSeenGoingDown) {
    Input in;
    in.push(InputEvent::keyDown(Key::Left));
    in.push(InputEvent::keyUp(Key::Left));
    in.advanceFrame(kFrame);
    EXPECT_TRUE(in.keyWentDown(Key::Left));
    EXPECT_TRUE(in.keyWentUp(Key::Left));
    EXPECT_FALSE(in.keyHeld(Key::Left));
    EXPECT_FALSE(in.keyWentDown(Key::Right));
}

TEST(Input, MouseActsAsOneTouchThroughItsPhases) {
    Input in;
    in.push(InputEvent::mouseDown({10, 20}));
    in.advanceFrame(kFrame);
    EXPECT_TRUE(in.primaryButtonWentDown());
    EXPECT_TRUE(in.primaryButtonHeld());
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0)->id, kMouseTouchId);
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Began);

    in.advanceFrame(kFrame);
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Held);
    EXPECT_FALSE(in.primaryButtonWentDown());

    in.push(InputEvent::mouseMove({15, 20}));
    in.advanceFrame(kFrame);
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(in.touch(0)->delta, (Vec2{5, 0}));
    EXPECT_EQ(in.touch(0)->startPosition, (Vec2{10, 20}));

    in.push(InputEvent::mouseUp({15, 20}));
    in.advanceFrame(kFrame);
    EXPECT_TRUE(in.primaryButtonWentUp());
    ASSERT_EQ(in.touchCount(), 1);  // ended touches count in their last frame
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Ended);
    in.advanceFrame(kFrame);
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_EQ(in.touch(0), nullptr);
}

TEST(Input, MouseMovingWithoutTheButtonIsNoTouch) {
    Input in;
    in.push(InputEvent::mouseMove({3, 4}));
    in.advanceFrame(kFrame);
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_EQ(in.mousePosition(), (Vec2{3, 4}));
    in.setMouseActsAsTouch(false);
    in.push(InputEvent::mouseDown({3, 4}));
    in.advanceFrame(kFrame);
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_TRUE(in.primaryButtonHeld());
}

TEST(Input, TouchLiftedInTheFrameItWentDownEndsTheNextFrame) {
    Input in;
    in.push(InputEvent::touchDown(7, {100, 100}));
    in.push(InputEvent::touchUp(7, {101, 100}));
    in.advanceFrame(kFrame);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Began);
    in.advanceFrame(kFrame);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(in.touch(0)->position, (Vec2{101, 100}));
    in.advanceFrame(kFrame);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, TouchesKeepTheOrderTheyWentDownAndCountHeldTime) {
    Input in;
    in.push(InputEvent::touchDown(2, {0, 0}));
    in.advanceFrame(kFrame);
    in.push(InputEvent::touchDown(1, {50, 0}));
    in.advanceFrame(0.25f);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0)->id, 2);
    EXPECT_EQ(in.touch(1)->id, 1);
    EXPECT_FLOAT_EQ(in.touch(0)->heldSeconds, 0.25f);
    EXPECT_FLOAT_EQ(in.touch(1)->heldSeconds, 0.0f);
    EXPECT_NE(in.touchById(1), nullptr);
    EXPECT_EQ(in.touchById(9), nullptr);
    EXPECT_EQ(in.pointerPosition(), (Vec2{50, 0}));
}

TEST(Input, EventsForUnknownTouchesAreIgnored) {
    Input in;
    in.push(InputEvent::touchMove(4, {1, 1}));
    in.push(InputEvent::touchUp(4, {1, 1}));
    in.advanceFrame(kFrame);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, SourcesArePolledAndWindowEventsHandedOn) {
    Input in;
    std::vector<InputEvent> pending{InputEvent::keyDown(Key::Right), InputEvent::resized(800, 600),
                                    InputEvent::closed()};
    in.addSource(std::make_unique<FakeSource>(&pending));
    std::vector<InputEvent::Kind> window;
    in.setWindowEventHandler([&](const InputEvent& e) { window.push_back(e.kind); });
    in.advanceFrame(kFrame);
    EXPECT_TRUE(in.keyWentDown(Key::Right));
    ASSERT_EQ(window.size(), 2u);
    EXPECT_EQ(window[0], InputEvent::Kind::WindowResized);
    EXPECT_EQ(window[1], InputEvent::Kind::WindowClosed);
}

TEST(Input, KeyWords) {
    EXPECT_EQ(keyFromWord("back"), Key::Escape);
    EXPECT_EQ(keyFromWord("escape"), Key::Escape);
    EXPECT_EQ(keyFromWord("left"), Key::Left);
    EXPECT_EQ(keyFromWord("right"), Key::Right);
    EXPECT_FALSE(keyFromWord("Back").has_value());
    EXPECT_STREQ(keyName(Key::Right), "right");
}

}  // namespace
}  // namespace stagehand
