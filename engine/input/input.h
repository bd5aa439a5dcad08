// The input service: keys, the mouse and touches as they stand in the current frame, with
// "went down / went up this frame" flags. Main thread only. It owns its event sources; at the
// start of every frame it polls them, then applies the events pushed by code (the script driver,
// tests) in the order they came.
//
// Text comes apart from keys: what the keyboard (or an input method, or a phone's on-screen
// keyboard) typed this frame, as UTF-8, while a text field has asked for it
// (platform/text_entry.h).
//
// On a desktop the mouse also acts as one touch (id kMouseTouchId) while its primary button is
// held, so code written for fingers works with the mouse too.
#pragma once

#include <bitset>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/service.h"
#include "engine/input/input_event.h"
#include "engine/input/key.h"
#include "engine/input/touch.h"

namespace stagehand {

class World;

class Input : public Service {
  public:
    ServiceSlot slot() const override { return ServiceSlot::Input; }
    using WindowEventHandler = std::function<void(const InputEvent&)>;

    Input() = default;

    // The first input service of the world, or null.
    static Input* of(const World& world);

    // ---- Keys ----
    bool keyHeld(Key key) const { return keysHeld_.test(index(key)); }
    bool keyWentDown(Key key) const { return keysDown_.test(index(key)); }
    bool keyWentUp(Key key) const { return keysUp_.test(index(key)); }
    // Went down, or repeated by the keyboard while held, this frame (for editing keys).
    bool keyPressed(Key key) const {
        return keysDown_.test(index(key)) || keysRepeated_.test(index(key));
    }

    // ---- Text ----
    // The text typed this frame, in the order it came (UTF-8; empty when none).
    const std::string& typedText() const { return typed_; }
    // What an input method is composing and has not committed yet ("" when nothing).
    const std::string& composingText() const { return composing_; }

    // ---- Mouse ----
    Vec2 mousePosition() const { return mousePosition_; }
    bool primaryButtonHeld() const { return buttonHeld_; }
    bool primaryButtonWentDown() const { return buttonDown_; }
    bool primaryButtonWentUp() const { return buttonUp_; }

    // ---- Touches, in the order they went down; ended touches count in their last frame ----
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const std::vector<Touch>& touches() const { return touches_; }
    // The touch at that index, or null past the end.
    const Touch* touch(std::size_t index) const {
        return index < touches_.size() ? &touches_[index] : nullptr;
    }
    const Touch* touchById(int id) const;
    // Where the user last pointed: the last touch or mouse position.
    Vec2 pointerPosition() const { return pointerPosition_; }

    // ---- Feeding ----
    void addSource(std::unique_ptr<InputEventSource> source);
    // Queues an event for the next frame.
    void push(const InputEvent& event) { queued_.push_back(event); }
    void setMouseActsAsTouch(bool on) { mouseActsAsTouch_ = on; }
    // Window events (resize, close) are handed on here rather than kept.
    void setWindowEventHandler(WindowEventHandler handler) { windowHandler_ = std::move(handler); }

    // Moves to the next frame: clears the per-frame flags, then applies every new event.
    void advanceFrame(float frameSeconds);
    void beginFrame(World& world) override;

  private:
    struct Finger {
        Touch touch;
        Vec2 previousPosition;
        bool endPending = false;  // lifted in the frame it went down: ends next frame
        bool cancelPending = false;
    };

    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
    void apply(const InputEvent& e);
    void fingerDown(int id, Vec2 p);
    void fingerMove(int id, Vec2 p);
    void fingerUp(int id, Vec2 p, bool cancelled);
    Finger* finger(int id);
    void publishTouches();

    std::bitset<static_cast<std::size_t>(Key::Count)> keysHeld_, keysDown_, keysUp_, keysRepeated_;
    std::string typed_;
    std::string composing_;
    Vec2 mousePosition_;
    bool buttonHeld_ = false, buttonDown_ = false, buttonUp_ = false;
    Vec2 pointerPosition_;
    bool mouseActsAsTouch_ = true;

    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    std::vector<InputEvent> queued_;
    std::vector<InputEvent> polled_;
    std::vector<std::unique_ptr<InputEventSource>> sources_;
    WindowEventHandler windowHandler_;
};

}  // namespace stagehand
