// Fits a panel to the display's safe area (the part not covered by cut-outs, rounded corners or
// system bars) whenever it changes, and logs each change. Main thread only; lives with its scene.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

class SafeArea : public Component {
    STAGEHAND_COMPONENT(SafeArea)
  public:
    Ref<UiRect> Panel;  // the component's own rectangle, taken when created
    Rect LastSafeArea;  // the safe area last applied
    Rect LastBox;       // the part of the screen the canvas took then

    void onCreated() override;
    void onFrame() override { Refresh(); }

    void Refresh();
    // The display's safe area in pixels from the bottom-left corner.
    Rect GetSafeArea() const;
    void ApplySafeArea(Rect r);
};

}  // namespace stagehand
