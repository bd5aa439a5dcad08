// Immediate-mode lines of the demo scene. Main thread only.
#include "scenes/demo/demo_lines.h"

#include <cmath>

#include "app/look/theme.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/draw_context.h"
#include "engine/render/material.h"

namespace stagehand {

void DemoLines::onFrame() {
    phase_ += speed * world().clock().frameSeconds;
}

void DemoLines::onCameraDrawn(Camera& camera) {
    if (!shown || &camera != Camera::main(world()) || points < 3) return;
    draw::useMaterial(*Material::defaultBlended());
    draw::pushMatrix();
    draw::multiplyMatrix(object().localToWorld());

    const float turn = phase_ * 2 * kPi;
    const Color warm = theme::kAccent;
    const Color cool{0.35f, 0.75f, 0.95f, 1};
    draw::begin(PrimitiveKind::LineStrip);
    for (int i = 0; i <= points; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(points);
        const float a = t * 2 * kPi;
        // A five-lobed curve whose lobes breathe with the phase.
        const float r = radius * (0.75f + 0.25f * std::sin(5 * a + turn));
        draw::color(lerp(warm, cool, 0.5f + 0.5f * std::sin(a + turn)));
        draw::vertex(r * std::cos(a + turn * 0.2f), r * std::sin(a + turn * 0.2f), 0);
    }
    draw::end();

    draw::begin(PrimitiveKind::Lines);
    draw::color({1, 1, 1, 0.35f});
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * kPi / 6 - turn * 0.1f;
        draw::vertex(0.2f * std::cos(a), 0.2f * std::sin(a), 0);
        draw::vertex(radius * 1.1f * std::cos(a), radius * 1.1f * std::sin(a), 0);
    }
    draw::end();
    draw::popMatrix();
}

}  // namespace stagehand
