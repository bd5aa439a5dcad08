// Makes its object's mesh glow: each level call sets the emission colour of the mesh renderer's
// own material instance to `emissionColor` times the level scalar (alpha too). An object without
// a mesh renderer, or whose renderer has no material, is never coloured. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace stagehand {

class Material;
class PropertyDriver;

class EmissionHandler : public Component {
    STAGEHAND_COMPONENT(EmissionHandler)

  public:
    Color emissionColor{0, 0, 0, 0};

    // ---- State, found at start ----
    std::shared_ptr<Material> material;
    std::int32_t emissionColorID = 0;

    void OnLevel(PropertyDriver& driver);

    void onStart() override;
};

}  // namespace stagehand
