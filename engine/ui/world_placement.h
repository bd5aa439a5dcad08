// Putting a UI element at a world position so that it stays there: the element's rectangle is
// moved by the same amount, so the next layout keeps it where it was put. Main thread only.
#pragma once

#include "engine/core/math.h"

namespace stagehand {

class SceneObject;

void placeAtWorldPosition(SceneObject& object, Vec3 position);

}  // namespace stagehand
