// The start-up scene's component: at start it opens and at once closes a capture of the default
// microphone (so that the system asks for the permission early) and loads the main menu. Main
// thread only.
#pragma once

#include "engine/core/component.h"

namespace stagehand {

class LoadSceneOnStart : public Component {
    STAGEHAND_COMPONENT(LoadSceneOnStart)
  public:
    void onStart() override;
};

}  // namespace stagehand
