// The colour driver: gradients, targets, and the per-frame colouring. Main thread.
#include "app/spectrum/color_driver.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"

namespace stagehand {
namespace {

// a + (b - a) * t per channel, with t clamped to 0 ... 1.
Color clampedLerp(Color a, Color b, float t) {
    return lerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

}  // namespace

void ColorDriver::SetColorDefault() {
    mainColor = ColorGradient::evenlySpaced({{0.1f, 0.1f, 0.1f, 1}, {1, 0.5f, 0, 1}});
}

void ColorDriver::SetColorSpectrum() {
    mainColor = ColorGradient::evenlySpaced({{1, 0, 0, 1},
                                             {1, 0.5f, 0, 1},
                                             {1, 0.9215686f, 0.01568628f, 1},
                                             {0, 1, 0, 1},
                                             {0, 1, 1, 1},
                                             {0, 0, 1, 1},
                                             {1, 0, 1, 1}});
}

void ColorDriver::onStart() {
    PropertyDriver::onStart();
    SceneObject& self = object();
    MeshRenderer* mesh = self.find<MeshRenderer>();
    if (mesh) {
        materials = mesh->materials();
        colorID = Material::colorId();
    }
    if (auto* sprite = self.find<SpriteRenderer>()) {
        // Replaces the mesh's materials when the object has both renderers.
        materials = sprite->materials();
        colorID = Material::colorId();
    }
    ps = Ref<ParticleEmitter>(self.find<ParticleEmitter>());
    vertexColor = Ref<VertexColorTarget>(self.find<VertexColorTarget>());
    // A mesh renderer counts as a target even without materials, whereas a sprite renderer counts
    // only through the materials it supplied.
    if (!ps && !vertexColor && !mesh && materials.empty()) componentMissing = true;
}

void ColorDriver::DoLevel() {
    const ColorDriver* p = kindSettings<ColorDriver>();
    if (!p) return;
    ParticleEmitter* particles = ps.get();
    VertexColorTarget* vertex = vertexColor.get();
    Material* material = nullptr;
    // A material is chosen only when neither other target exists, so at most one kind of target is
    // written below.
    if (!particles && !vertex && !materials.empty()) {
        const auto last = static_cast<int>(materials.size()) - 1;
        // The index comes from the settings in p, which may be shared with objects that have fewer
        // materials, so it is held within this object's own list.
        material = materials[static_cast<std::size_t>(std::clamp(p->materialIndex, 0, last))].get();
    }
    const float t = LevelScalar();
    const Level* lvl = level.get();
    const float frequency = lvl ? lvl->linearizedFrequency : 0.0f;
    const float threshold = lvl ? lvl->normalizedLevel() : 0.0f;

    Color main = Color::white();
    Color rest = Color::black();
    // A vertex target skips this mode because it takes the main and resting colours separately,
    // unblended.
    if (p->stationaryToggle && !vertex) {
        const float u = p->colorMode == ColorMode::Frequency ? frequency : threshold;
        main = p->restingColor.evaluate(u);
        // Below its threshold the element keeps the resting colour. On reaching it the blend
        // starts at t, not at zero: with a threshold of 0.4 the colour jumps straight to 40% of
        // the way to main.
        if (t >= threshold) main = clampedLerp(main, p->mainColor.evaluate(u), t);
    } else if (p->colorMode == ColorMode::Magnitude) {
        // The level picks the position in both gradients; rest reaches only a vertex target.
        main = p->mainColor.evaluate(t);
        rest = p->restingColor.evaluate(t);
    } else if (vertex) {
        main = p->mainColor.evaluate(frequency);
        rest = p->restingColor.evaluate(frequency);
    } else {
        // Here frequency fixes both colours and the level blends them: t = 0.25 lies a quarter of
        // the way from resting to main.
        main =
            clampedLerp(p->restingColor.evaluate(frequency), p->mainColor.evaluate(frequency), t);
    }

    // Particles come first: an object that also has a vertex target colours only its particles,
    // though the vertex rules above still chose the colour.
    if (particles) {
        particles->startColor = main;
    } else if (material) {
        material->setColor(colorID, main);
    } else if (vertex) {
        vertex->mainColor = main;
        vertex->restingColor = rest;
    }
}

}  // namespace stagehand
