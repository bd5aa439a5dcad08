// Toggle state and change actions. Main thread only.
#include "engine/ui/widgets/toggle.h"

#include "engine/ui/widgets/action_list.h"

#include "engine/core/scene_object.h"

namespace stagehand {

void Toggle::setOn(bool on) {
    if (on == on_) return;
    setOnQuietly(on);
    runActions(actions_, on);
}

void Toggle::setOnQuietly(bool on) {
    on_ = on;
    showMark();
}

void Toggle::pressed(const PointerEvent&) {
    if (isInteractable()) setOn(!on_);
}

void Toggle::showMark() {
    if (SceneObject* m = mark.get()) m->setActive(on_);
}

}  // namespace stagehand
