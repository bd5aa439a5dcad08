// A raw input event as a platform event source or the script driver produces it. Plain data.
// Positions are pixels from the bottom-left corner of the window. Typed text comes as UTF-8.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/key.h"

namespace stagehand {

struct InputEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        MouseMove,
        MouseDown,  // the primary button
        MouseUp,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        WindowResized,  // width, height in pixels
        WindowClosed,
        TextTyped,      // text: committed by the keyboard or an input method
        TextComposing,  // text: what an input method is composing so far ("" when it ends)
    };

    Kind kind = Kind::MouseMove;
    Key key = Key::Escape;
    int touchId = 0;
    Vec2 position;
    int width = 0;
    int height = 0;
    std::string text;

    static InputEvent keyDown(Key k) { return {Kind::KeyDown, k, 0, {}, 0, 0, {}}; }
    static InputEvent keyUp(Key k) { return {Kind::KeyUp, k, 0, {}, 0, 0, {}}; }
    static InputEvent mouseMove(Vec2 p) { return {Kind::MouseMove, Key::Escape, 0, p, 0, 0, {}}; }
    static InputEvent mouseDown(Vec2 p) { return {Kind::MouseDown, Key::Escape, 0, p, 0, 0, {}}; }
    static InputEvent mouseUp(Vec2 p) { return {Kind::MouseUp, Key::Escape, 0, p, 0, 0, {}}; }
    static InputEvent touchDown(int id, Vec2 p) {
        return {Kind::TouchDown, Key::Escape, id, p, 0, 0, {}};
    }
    static InputEvent touchMove(int id, Vec2 p) {
        return {Kind::TouchMove, Key::Escape, id, p, 0, 0, {}};
    }
    static InputEvent touchUp(int id, Vec2 p) {
        return {Kind::TouchUp, Key::Escape, id, p, 0, 0, {}};
    }
    static InputEvent resized(int w, int h) {
        return {Kind::WindowResized, Key::Escape, 0, {}, w, h, {}};
    }
    static InputEvent closed() { return {Kind::WindowClosed, Key::Escape, 0, {}, 0, 0, {}}; }
    static InputEvent typed(std::string utf8) {
        return {Kind::TextTyped, Key::Escape, 0, {}, 0, 0, std::move(utf8)};
    }
    static InputEvent composing(std::string utf8) {
        return {Kind::TextComposing, Key::Escape, 0, {}, 0, 0, std::move(utf8)};
    }
};

// Where platform events come from (the SDL backend on a desktop). Owned by the input service;
// polled on the main thread at the start of each frame.
class InputEventSource {
  public:
    virtual ~InputEventSource() = default;
    // Appends every event that arrived since the last poll.
    virtual void poll(std::vector<InputEvent>& out) = 0;
};

}  // namespace stagehand
