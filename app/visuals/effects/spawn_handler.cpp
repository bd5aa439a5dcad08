// The copies; see spawn_handler.h.
#include "app/visuals/effects/spawn_handler.h"

#include "app/spectrum/property_driver.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace stagehand {

void SpawnHandler::OnLevel(PropertyDriver& driver) {
    const SceneObject* note = noteObject.get();
    // The level is compared with exact zero, so even a tiny or a negative one makes a copy.
    if (!note || driver.LevelScalar() == 0) return;
    SceneObject& copy = world().copyTree(*note);
    // Position and rotation are both overwritten with this object's; the scale stays as copyTree
    // leaves it.
    copy.setWorldPosition(object().worldPosition());
    copy.setWorldRotation(object().worldRotation());
}

}  // namespace stagehand
