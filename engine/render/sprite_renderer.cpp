// Sprite renderers: one textured quad at the object's world placement. Main thread only.
#include "engine/render/sprite_renderer.h"

#include "engine/core/scene_object.h"
#include "engine/render/draw_context.h"
#include "engine/render/material.h"

namespace stagehand {

SpriteRenderer::SpriteRenderer() {
    setSharedMaterial(Material::defaultBlended());
}

void SpriteRenderer::draw(DrawContext& context) {
    if (!sprite.valid()) return;
    Bounds b = localBounds();
    Rect uv = sprite.uvRect();
    float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    context.setMatrix(object().localToWorld());
    const auto& list = drawnMaterials();
    const Material* material =
        list.empty() || !list.front() ? Material::defaultBlended().get() : list.front().get();
    context.useMaterial(*material);
    context.setTexture(sprite.texture);
    const Vertex quad[4] = {{{b.min.x, b.min.y, 0}, color, {u0, v0}},
                            {{b.max.x, b.min.y, 0}, color, {u1, v0}},
                            {{b.max.x, b.max.y, 0}, color, {u1, v1}},
                            {{b.min.x, b.max.y, 0}, color, {u0, v1}}};
    context.begin(PrimitiveKind::Quads);
    context.vertices(quad);
    context.end();
}

Bounds SpriteRenderer::localBounds() const {
    Vec2 size = sprite.worldSize();
    Vec3 min{-sprite.pivot.x * size.x, -sprite.pivot.y * size.y, 0};
    return {min, min + Vec3{size.x, size.y, 0}};
}

}  // namespace stagehand
