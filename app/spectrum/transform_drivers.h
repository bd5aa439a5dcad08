// Drivers that own one part of their object's local transform from their first frame on: each
// remembers the pose at start and every frame sets it to that pose plus the level vector.
//   PositionDriver: position = start position + LevelVector()
//   ScaleDriver:    scale    = start scale + LevelVector()
//   RotateDriver:   rotation = start rotation × R, R from LevelVector() as Euler degrees in the
//                   object's own axes
// Main thread only.
#pragma once

#include "app/spectrum/property_driver.h"
#include "engine/core/math.h"

namespace stagehand {

class PositionDriver : public PropertyDriver {
    STAGEHAND_COMPONENT(PositionDriver)

  public:
    Vec3 localPosition{};  // taken at start
    void onStart() override;
    void DoLevel() override;
};

class ScaleDriver : public PropertyDriver {
    STAGEHAND_COMPONENT(ScaleDriver)

  public:
    Vec3 localScale = Vec3::one();  // taken at start
    void onStart() override;
    void DoLevel() override;
};

class RotateDriver : public PropertyDriver {
    STAGEHAND_COMPONENT(RotateDriver)

  public:
    Quat localRotation{};  // always taken at start
    void onStart() override;
    void DoLevel() override;
};

}  // namespace stagehand
