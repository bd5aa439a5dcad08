// Static colliders: immovable shapes. Main thread only.
#include "engine/physics/static_collider.h"

#include "engine/core/scene_object.h"

namespace stagehand {

BodySettings StaticCollider::settings() const {
    BodySettings s;
    s.shape = worldShape();
    s.dynamic = false;
    s.mass = 0;
    s.useGravity = false;
    s.friction = friction;
    s.bounciness = bounciness;
    s.pose = {object().worldPosition(), object().worldRotation()};
    return s;
}

}  // namespace stagehand
