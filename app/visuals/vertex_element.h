// One vertex of a vector shape: the level object's rest position, the direction it travels with
// its level, its main and resting colours, and the level. Plain value, main thread.
#pragma once

#include "app/spectrum/level.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace stagehand {

class VertexElement {
  public:
    // At the origin, travelling up, white on black.
    explicit VertexElement(Ref<Level> levelOf) : level(levelOf) {}
    VertexElement(Ref<Level> levelOf, Vec3 restPosition, Vec3 direction, Color main, Color resting)
        : vertex(restPosition),
          normal(direction),
          mainColor(main),
          restingColor(resting),
          level(levelOf) {}

    Vec3 vertex{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Color mainColor = Color::white();
    Color restingColor = Color::black();
    Ref<Level> level;
};

}  // namespace stagehand
