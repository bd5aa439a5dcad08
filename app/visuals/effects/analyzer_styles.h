// Starts the analyzer's style switching: at start it shows the cycler's chosen style above the
// base, and it turns a horizontal swipe over the screen into the cycler's next() (to the left)
// or previous() (to the right), the same switch as the arrow keys and the on-screen buttons.
// Main thread only.
#pragma once

#include <memory>

#include "app/visuals/effects/scene_cycler.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

class SwipeRecognizer;

class AnalyzerStyles : public Component {
    STAGEHAND_COMPONENT(AnalyzerStyles)

  public:
    Ref<SceneCycler> cycler;

    void onStart() override;

  private:
    std::shared_ptr<SwipeRecognizer> swipe_;
};

}  // namespace stagehand
