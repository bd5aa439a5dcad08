// The motion; see translate_local_motion.h.
#include "app/visuals/effects/translate_local_motion.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace stagehand {

void TranslateLocalMotion::onFrame() {
    SceneObject& o = object();
    // `direction` is not normalised, so its length multiplies `rate`: length 2 at rate 3 moves 6
    // units per second at any frame rate.
    o.setLocalPosition(o.localPosition() + direction * (rate * world().clock().frameSeconds));
}

}  // namespace stagehand
