// Position, scale and rotation drivers; see transform_drivers.h.
#include "app/spectrum/transform_drivers.h"

#include "engine/core/scene_object.h"

namespace stagehand {

// Each driver records its pose once in onStart, and DoLevel rebuilds the transform from that
// record rather than from the current pose. Offsets therefore don't add up over frames, and a zero
// level vector restores the start pose.
void PositionDriver::onStart() {
    localPosition = object().localPosition();
}

void PositionDriver::DoLevel() {
    object().setLocalPosition(localPosition + LevelVector());
}

void ScaleDriver::onStart() {
    localScale = object().localScale();
}

void ScaleDriver::DoLevel() {
    object().setLocalScale(localScale + LevelVector());
}

void RotateDriver::onStart() {
    localRotation = object().localRotation();
}

void RotateDriver::DoLevel() {
    object().setLocalRotation(localRotation * Quat::fromEuler(LevelVector()));
}

}  // namespace stagehand
