// Lays the screen's UI out once at start, before the components added after it start, so that
// those find their elements where they will be drawn (the knobs take their touch areas and
// turning centres, the finger hint its place). Main thread only.
#pragma once

#include "engine/core/component.h"

namespace stagehand {

class LayoutAtStart : public Component {
    STAGEHAND_COMPONENT(LayoutAtStart)
  public:
    void onStart() override;
};

}  // namespace stagehand
