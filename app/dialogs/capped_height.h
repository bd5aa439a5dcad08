// Makes a viewport as tall as its content wants, up to what its canvas leaves once `reserve` (the
// rest of the dialog: title, buttons, padding) is taken, so a long dialog message scrolls and the
// dialog fits portrait and landscape screens alike.
// Scene content; main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

class CappedHeight : public Component {
    STAGEHAND_COMPONENT(CappedHeight)
  public:
    Ref<UiRect> content;
    float reserve = 560;
    float minHeight = 160;
    void onFrame() override;
};

}  // namespace stagehand
