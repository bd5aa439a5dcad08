// Tests of the desktop's input path: SDL events pushed into SDL's queue come out of the SDL event
// source as engine input (positions flipped to the bottom-left origin, fingers numbered, mouse
// events made up from fingers dropped), and reach the input service.
#include "backends/sdl2/input/sdl_event_source.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace stagehand {
namespace {

// Each test pushes events into SDL's own queue, and nothing reaches the engine until advanceFrame
// polls the source. Checks on keys and text therefore describe the latest frame only.
class SdlEvents : public ::testing::Test {
  protected:
    SdlEvents() {
        // The callback stands in for a real window of 540 by 960. Its height is needed to flip
        // positions, and both sides are needed to turn a finger's fractions into pixels.
        auto s = std::make_unique<SdlEventSource>([](int& w, int& h) {
            w = 540;
            h = 960;
        });
        input.addSource(std::move(s));
        // Window events go to this handler and are collected in order, for the tests to read after
        // a frame.
        input.setWindowEventHandler([this](const InputEvent& e) { window.push_back(e); });
        input.advanceFrame(0);  // drop whatever SDL queued at start
    }
    // SDL returns 1 for a queued event, 0 for a filtered one and a negative number on an error. A
    // failed ASSERT here leaves only this helper; the calling test carries on.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event key(Uint32 type, SDL_Keycode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        return e;
    }
    // Positions are in pixels from the top left, as SDL gives them. The last argument names the
    // mouse: 0 acts as an ordinary one, and SDL_TOUCH_MOUSEID marks events SDL makes up from a
    // touch.
    static SDL_Event button(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        return e;
    }
    // Finger positions are fractions of the window from 0 to 1, measured from the top left, not
    // pixels.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    Input input;
    std::vector<InputEvent> window;
};

TEST_F(SdlEvents, KeysIncludingTheBackButtonBecomeEngineKeys) {
    push(key(SDL_KEYDOWN, SDLK_AC_BACK));
    push(key(SDL_KEYDOWN, SDLK_LEFT));
    push(key(SDL_KEYDOWN, SDLK_a));  // not a key the engine names
    input.advanceFrame(1.0f / 60);
    EXPECT_TRUE(input.keyWentDown(kBackKey));
    EXPECT_TRUE(input.keyWentDown(Key::Left));
    push(key(SDL_KEYUP, SDLK_ESCAPE));
    input.advanceFrame(1.0f / 60);
    EXPECT_TRUE(input.keyWentUp(Key::Escape));
}

TEST_F(SdlEvents, TextAndEditingKeysReachTheInput) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    SDL_strlcpy(typed.text.text, "\xC3\xA9t\xC3\xA9", sizeof typed.text.text);
    SDL_Event composing{};
    composing.type = SDL_TEXTEDITING;
    SDL_strlcpy(composing.edit.text, "ka", sizeof composing.edit.text);
    // The composition gets a frame to itself, to show that unfinished text is visible as composing
    // and does not yet count as typed.
    push(composing);
    input.advanceFrame(1.0f / 60);
    EXPECT_EQ(input.composingText(), "ka");
    EXPECT_EQ(input.typedText(), "");
    // The committed text and three keys arrive in one poll, and all of them must be reported in
    // the same frame.
    push(typed);
    push(key(SDL_KEYDOWN, SDLK_HOME));
    push(key(SDL_KEYDOWN, SDLK_END));
    push(key(SDL_KEYDOWN, SDLK_DELETE));
    input.advanceFrame(1.0f / 60);
    EXPECT_EQ(input.typedText(), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(input.composingText(), "");  // the commit ends the composition
    EXPECT_TRUE(input.keyWentDown(Key::Home));
    EXPECT_TRUE(input.keyWentDown(Key::End));
    EXPECT_TRUE(input.keyPressed(Key::Delete));
    // A key the keyboard repeats while it is held presses again, without going down again.
    push(key(SDL_KEYDOWN, SDLK_DELETE));
    input.advanceFrame(1.0f / 60);
    // Typed text lasts one frame, so it is gone although nothing cleared it.
    EXPECT_EQ(input.typedText(), "");
    EXPECT_FALSE(input.keyWentDown(Key::Delete));
    EXPECT_TRUE(input.keyPressed(Key::Delete));
    // No event was pushed and Delete was never released: a held key does not count as pressed
    // again without a repeat from the keyboard.
    input.advanceFrame(1.0f / 60);
    EXPECT_FALSE(input.keyPressed(Key::Delete));
}

TEST_F(SdlEvents, TheMouseIsFlippedToTheBottomLeftAndActsAsATouch) {
    push(button(SDL_MOUSEBUTTONDOWN, 100, 60));
    input.advanceFrame(1.0f / 60);
    EXPECT_TRUE(input.primaryButtonWentDown());
    // Only y is flipped: 960 - 60 = 900.
    EXPECT_EQ(input.mousePosition(), (Vec2{100, 900}));
    // Exactly one touch must exist before the first is read through its pointer.
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0)->id, kMouseTouchId);
}

TEST_F(SdlEvents, FingersGetSmallNumbersAndMadeUpMouseEventsAreDropped) {
    push(finger(SDL_FINGERDOWN, 987654321, 0.5f, 0.25f));
    push(finger(SDL_FINGERDOWN, 42, 0.1f, 0.9f));
    // This is the mouse press SDL would make up for the first finger, at the same spot: 0.5 * 540
    // = 270 and 0.25 * 960 = 240. Were it let through, there would be a third touch and a held
    // button.
    push(button(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID));
    input.advanceFrame(1.0f / 60);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touch(0)->id, 1);
    // 240 from the top becomes 960 - 240 = 720 from the bottom.
    EXPECT_EQ(input.touch(0)->position, (Vec2{270, 720}));
    EXPECT_EQ(input.touch(1)->id, 2);
    EXPECT_FALSE(input.primaryButtonHeld());
    // One finger lifts and another lands in the same poll, so the ended touch and the new one must
    // be told apart by number.
    push(finger(SDL_FINGERUP, 987654321, 0.5f, 0.25f));
    push(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    input.advanceFrame(1.0f / 60);
    // The lifted finger ends; its number is not reused within the same poll.
    ASSERT_NE(input.touchById(1), nullptr);
    EXPECT_EQ(input.touchById(1)->phase, TouchPhase::Ended);
    ASSERT_NE(input.touchById(3), nullptr);
    EXPECT_EQ(input.touchById(3)->phase, TouchPhase::Began);
}

TEST_F(SdlEvents, WindowResizeAndQuitGoToTheWindowHandler) {
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 960;
    resize.window.data2 = 540;
    push(resize);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    input.advanceFrame(1.0f / 60);
    // Both events arrive in the order they were pushed, and nothing else may reach the handler.
    ASSERT_EQ(window.size(), 2u);
    EXPECT_EQ(window[0].kind, InputEvent::Kind::WindowResized);
    EXPECT_EQ(window[0].width, 960);
    EXPECT_EQ(window[1].kind, InputEvent::Kind::WindowClosed);
}

// A finger keeps its number while it is down, so asking again for 100 gives 1. Releasing it does
// not free the number at once: 300 gets 3 because 1 and 2 are still taken. After nextPoll, 1 is
// free and is the lowest, so 400 gets it.
TEST(FingerNumbers, ReuseTheLowestFreeNumberFromTheNextPollOn) {
    FingerNumbers n;
    EXPECT_EQ(n.numberFor(100), 1);
    EXPECT_EQ(n.numberFor(200), 2);
    EXPECT_EQ(n.numberFor(100), 1);
    n.release(100);
    EXPECT_EQ(n.numberFor(300), 3);
    n.nextPoll();
    EXPECT_EQ(n.numberFor(400), 1);
}

}  // namespace
}  // namespace stagehand
