// The wobble; see earthquake.h.
#include "app/visuals/effects/earthquake.h"

#include <cmath>

#include "app/spectrum/property_driver.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace stagehand {

void Earthquake::OnLevel(PropertyDriver& driver) {
    const Vec3 v = driver.LevelVector();
    radius = v.z;
    speed = {v.x, v.y};
}

void Earthquake::onStart() {
    sinCos = {0, 0};
    originalPos = object().localPosition();
}

void Earthquake::onFrame() {
    const float dt = world().clock().frameSeconds;
    sinCos.x += speed.x * dt;
    sinCos.y += speed.y * dt;
    // Both axes take the sine: equal speeds swing the object along a diagonal.
    object().setLocalPosition({originalPos.x + std::sin(sinCos.x) * radius,
                               originalPos.y + std::sin(sinCos.y) * radius, originalPos.z});
}

}  // namespace stagehand
