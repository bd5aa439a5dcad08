// The glow; see emission_handler.h.
#include "app/visuals/effects/emission_handler.h"

#include "app/spectrum/property_driver.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace stagehand {

// Fetches the material and the property id once at start, then writes a scaled colour on each
// level call. emissionColor itself stays unscaled, so successive levels don't compound: red 0.8 at
// scalar 0.5 is written as 0.4.
void EmissionHandler::onStart() {
    if (auto* renderer = object().find<MeshRenderer>()) material = renderer->material();
    if (material) emissionColorID = Material::propertyId("_EmissionColor");
}

void EmissionHandler::OnLevel(PropertyDriver& driver) {
    if (!material) return;
    const float s = driver.LevelScalar();
    material->setColor(emissionColorID, {emissionColor.r * s, emissionColor.g * s,
                                         emissionColor.b * s, emissionColor.a * s});
}

}  // namespace stagehand
