// State colours and interactability of pressable elements. Main thread only.
#include "engine/ui/widgets/pressable.h"

#include "engine/core/scene_object.h"
#include "engine/ui/opacity_group.h"

namespace stagehand {

bool Pressable::isInteractable() const {
    return interactable && isLive() && groupsAllowInteraction(object());
}

UiImage* Pressable::targetImage() const {
    if (UiImage* t = target.get()) return t;
    return object().find<UiImage>();
}

void Pressable::onAfterFrame() {
    if (UiImage* image = targetImage())
        image->tint = !isInteractable() ? disabledColor : (held_ ? heldColor : normalColor);
}

}  // namespace stagehand
