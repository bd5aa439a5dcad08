// Keeps its object's forward axis (+z) pointed at a target object every frame, with world up as
// the up reference. Without a target, or with the target at the object's own position, it leaves
// the rotation alone. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace stagehand {

class SceneObject;

// The rotation that turns +z onto `forward` and keeps +y as close to `up` as it can; `forward`
// need not be unit length but must not be zero. Straight up or down it takes +z as up instead.
Quat rotationLookingAlong(Vec3 forward, Vec3 up);

class LookAt : public Component {
    STAGEHAND_COMPONENT(LookAt)

  public:
    Ref<SceneObject> target;

    void onFrame() override;
};

}  // namespace stagehand
