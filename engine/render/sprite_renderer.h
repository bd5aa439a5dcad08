// Draws a sprite as a quad at its object's world placement, tinted by a colour. Without a
// material of its own it uses the shared alpha-blended one. Main thread only.
#pragma once

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace stagehand {

class SpriteRenderer : public Renderer {
    STAGEHAND_COMPONENT(SpriteRenderer)

  public:
    SpriteRenderer();

    Sprite sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

    void draw(DrawContext& context) override;
    Bounds localBounds() const override;
};

}  // namespace stagehand
