// The shared part of buttons, toggles and sliders: the interactable flag, the image that shows
// the state colours (normal, held, disabled), and whether the pointer holds it now. Main thread
// only.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_image.h"

namespace stagehand {

using UiAction = std::function<void()>;

class Pressable : public Component, public PointerTarget {
    STAGEHAND_COMPONENT_TYPE(Pressable)

  public:
    bool interactable = true;
    // The image tinted with the state colours; none: the image on this object.
    Ref<UiImage> target;
    Color normalColor = Color::white();
    Color heldColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // A pressable switched off (interactable false) is drawn, caption and all, at this opacity,
    // so that it does not look as if it could be pressed.
    static constexpr float kSwitchedOffOpacity = 0.5f;

    // Interactable, live, and not made inert by an opacity group.
    bool isInteractable() const;
    bool isHeld() const { return held_; }

    bool acceptsPress() const override { return isInteractable(); }
    void pointerDown(const PointerEvent&) override { held_ = true; }
    void pointerUp(const PointerEvent&) override { held_ = false; }
    void pressCancelled() override { held_ = false; }

    // Shows the state colour on the target image.
    void onAfterFrame() override;

  protected:
    UiImage* targetImage() const;

  private:
    bool held_ = false;
};

}  // namespace stagehand
