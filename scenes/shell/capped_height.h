// Makes a viewport as tall as its content wants, up to a limit (a long dialog message scrolls).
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
    float maxHeight = 1200;
    void onFrame() override;
};

}  // namespace stagehand
