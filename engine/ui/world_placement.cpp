// Placing UI elements in world space.
#include "engine/ui/world_placement.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

void placeAtWorldPosition(SceneObject& object, Vec3 position) {
    const Vec3 local =
        object.parent() ? object.parent()->worldToLocal().transformPoint(position) : position;
    const Vec3 delta = local - object.localPosition();
    object.setLocalPosition(local);
    if (UiRect* rect = object.find<UiRect>())
        rect->position = rect->position + Vec2{delta.x, delta.y};
}

}  // namespace stagehand
