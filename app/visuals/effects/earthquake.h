// Wobbles its object about its start position: x and y each follow the sine of their own running
// phase, with an amplitude and phase speeds that a level handler sets from a driver's level
// vector (x, y: phase speeds in radians per second, z: amplitude). Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace stagehand {

class PropertyDriver;

class Earthquake : public Component {
    STAGEHAND_COMPONENT(Earthquake)

  public:
    float radius = 1;
    Vec2 speed{0, 0};

    // ---- State ----
    Vec2 sinCos{0, 0};
    Vec3 originalPos{0, 0, 0};

    // Takes amplitude and phase speeds from the driver's level vector.
    void OnLevel(PropertyDriver& driver);

    void onStart() override;
    void onFrame() override;
};

}  // namespace stagehand
