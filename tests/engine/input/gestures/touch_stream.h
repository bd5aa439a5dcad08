// A test helper: fingers put down, moved and lifted through a real input service, frame by
// frame, with every frame fed to one recogniser, with a claim table when the test gives one.
// Counts the recogniser's reports.
#pragma once

#include <vector>

#include "engine/input/gestures/gesture_recognizer.h"
#include "engine/input/input.h"

namespace stagehand::testing {

class TouchStream {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr float kDpi = 96.0f;

    explicit TouchStream(GestureRecognizer& r) : recognizer_(r) {
        input_.setMouseActsAsTouch(false);
        r.addHandler([this](GestureRecognizer&) { ++reports; });
    }

    TouchStream& down(int id, Vec2 p) { return push(InputEvent::touchDown(id, p)); }
    TouchStream& move(int id, Vec2 p) { return push(InputEvent::touchMove(id, p)); }
    TouchStream& up(int id, Vec2 p) { return push(InputEvent::touchUp(id, p)); }
    TouchStream& push(const InputEvent& e) {
        input_.push(e);
        return *this;
    }
    // Runs frames (each fed to the recogniser).
    void frames(int count = 1, float seconds = kFrame) {
        for (int i = 0; i < count; ++i) {
            input_.advanceFrame(seconds);
            GestureFrame f;
            f.touches = input_.touches();
            f.frameSeconds = seconds;
            f.pixelsPerCentimetre = kDpi / 2.54f;
            f.claims = claims;
            recognizer_.update(f);
        }
    }

    int reports = 0;
    TouchClaims* claims = nullptr;

  private:
    GestureRecognizer& recognizer_;
    Input input_;
};

}  // namespace stagehand::testing
