// The analyzer's first style and its swipe; see analyzer_styles.h.
#include "app/visuals/effects/analyzer_styles.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/core/world.h"
#include "engine/input/gestures/gesture_facility.h"
#include "engine/input/gestures/swipe_recognizer.h"

namespace stagehand {

void AnalyzerStyles::onStart() {
    SceneCycler* c = cycler.get();
    const int count = c ? static_cast<int>(c->scenes.size()) : 0;
    if (count < 2) {
        log::warning("AnalyzerStyles: no cycler with a style to show", &object());
        return;
    }
    c->sceneIndex = std::clamp(c->sceneIndex, 1, count - 1);
    c->currentSceneIndex = c->sceneIndex;
    const std::string& first = c->scenes[static_cast<std::size_t>(c->sceneIndex)];
    if (const int index = world().scenes().catalog().indexOf(first); index >= 0)
        world().scenes().loadAdditiveAsync(index);
    else
        log::warning("AnalyzerStyles: scene \"" + first + "\" is not in the build list", &object());

    swipe_ = std::make_shared<SwipeRecognizer>();
    swipe_->addHandler([ref = cycler](GestureRecognizer& g) {
        SceneCycler* target = ref.get();
        if (!target) return;
        if (static_cast<SwipeRecognizer&>(g).direction() < 0)
            target->next();
        else
            target->previous();
    });
    GestureFacility::obtain(world()).add(swipe_, this);
}

}  // namespace stagehand
