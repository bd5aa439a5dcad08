// Opens the web address of a link in a rich-text label when the reader taps on the link's words.
// It listens to single one-finger taps anywhere on the screen and hands the identifier of the
// link under the tap to the system. Main thread only; the tap recogniser is shared with the
// gesture facility, which drops it when this component goes or all recognisers are removed.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/input/gestures/tap_recognizer.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"

namespace stagehand {

class UrlClickHandler : public Component {
    STAGEHAND_COMPONENT(UrlClickHandler)

  public:
    Ref<Canvas> canvas;           // the canvas the text is drawn on
    Ref<Camera> camera;           // set at start: the canvas's camera, none for an overlay
    Ref<RichTextLabel> linkText;  // the label whose links are served

    UrlClickHandler() = default;
    // A copy makes its own recogniser when it starts.
    UrlClickHandler(const UrlClickHandler& other)
        : Component(other), canvas(other.canvas), camera(other.camera), linkText(other.linkText) {}

    // Finds the camera and registers the tap recogniser with the gesture facility.
    void onStart() override;
    // A tap at a screen point (pixels from the bottom-left corner): opens the address of the
    // link of linkText under it, if any.
    void tappedAt(Vec2 screenPoint);

  private:
    std::shared_ptr<TapRecognizer> _tap;
};

}  // namespace stagehand
