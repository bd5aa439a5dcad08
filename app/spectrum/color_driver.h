// The driver that colours its object from its level. It picks a main and a resting colour from
// two gradients, by the level, by the element's place on the frequency axis, or by its threshold,
// and writes it to the first target the object has: a particle emitter's start colour, a
// material's "_Color" (mesh or sprite renderer instances), or a vector shape's vertex colour
// element. The targets are found once, at start. With a shared driver, its gradients and settings
// apply. Main thread only; evaluating allocates nothing.
#pragma once

#include <memory>
#include <vector>

#include "app/spectrum/property_driver.h"
#include "app/spectrum/vertex_color_target.h"
#include "engine/core/handle.h"
#include "engine/render/color_gradient.h"
#include "engine/render/material.h"

namespace stagehand {

class ParticleEmitter;

enum class ColorMode : int {
    Magnitude = 0,  // the level chooses the position in the gradients
    Frequency = 1,  // the element's frequency position does
};

class ColorDriver : public PropertyDriver {
    STAGEHAND_COMPONENT(ColorDriver)

  public:
    ColorDriver() { SetColorDefault(); }

    // ---- Found at start ----
    std::vector<std::shared_ptr<Material>> materials;
    Material::PropertyId colorID = 0;
    Ref<ParticleEmitter> ps;
    Ref<VertexColorTarget> vertexColor;

    // ---- Editor fields ----
    ColorMode colorMode = ColorMode::Magnitude;
    bool stationaryToggle = false;
    ColorGradient mainColor;
    ColorGradient restingColor;
    int materialIndex = 0;

    // Main gradient: dark grey (0.1, 0.1, 0.1) to orange (1, 0.5, 0).
    void SetColorDefault();
    // Main gradient: red, orange, yellow, green, cyan, blue, magenta, evenly spaced.
    void SetColorSpectrum();

    void DoLevel() override;
    void onStart() override;
};

}  // namespace stagehand
