// A slider: a value between a minimum and a maximum, set by pressing or dragging along the
// slider's rectangle (left to right, or bottom to top for a vertical slider such as a fader).
// The fill rectangle stretches to the value and the handle sits at it. Change actions get the new
// value. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/widgets/pressable.h"

namespace stagehand {

class Slider : public Pressable {
    STAGEHAND_COMPONENT(Slider)

  public:
    using ChangeAction = std::function<void(float value)>;

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool vertical = false;
    Ref<UiRect> fill;    // stretched from the start to the value
    Ref<UiRect> handle;  // anchored at the value (keeps its size across the slider)

    float value() const { return value_; }
    // Sets the value (clamped, rounded for whole numbers); the change actions run when it changes.
    void setValue(float value);
    void setValueQuietly(float value);
    // The value as a fraction 0..1 of the range.
    float normalizedValue() const;
    void setNormalizedValue(float fraction);
    void addChangeAction(ChangeAction action) { actions_.push_back(std::move(action)); }

    bool acceptsDrag() const override { return isInteractable(); }
    void pointerDown(const PointerEvent& e) override;
    void dragged(const PointerEvent& e) override { follow(e); }
    void onCreated() override { showValue(); }

  private:
    float clampValue(float v) const;
    void follow(const PointerEvent& e);
    void showValue();

    float value_ = 0;
    std::vector<ChangeAction> actions_;
};

}  // namespace stagehand
