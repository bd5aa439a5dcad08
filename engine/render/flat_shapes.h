// Flat shapes in the x-y plane of the current drawing matrix, built on the drawing context:
// filled rectangles, rounded rectangles, textured rectangles and sprites (whole or nine-sliced).
// Used by the UI toolkit and by overlays. Main thread only. Each call leaves the context's
// texture as it found it.
#pragma once

#include "engine/core/math.h"
#include "engine/render/draw_context.h"
#include "engine/render/sprite.h"

namespace stagehand {

// The four vertices of one quad with their texture coordinates, inside an open quads primitive.
void quadVertices(DrawContext& context, const Rect& rect, const Rect& uv);
// rect: x, y of the lower-left corner (in a top-left screen projection it is the upper-left).
void fillRect(DrawContext& context, const Rect& rect, Color color);
// Corners of this radius (clamped to half the shorter side), each made of `cornerSegments`
// steps.
void fillRoundedRect(DrawContext& context, const Rect& rect, float radius, Color color,
                     int cornerSegments = 8);
// A texel of full coverage in a texture: fills drawn through it look as untextured ones and can
// share a batch with what else is drawn from that texture (text from its glyph atlas).
struct SolidTexel {
    std::shared_ptr<const Texture> texture;
    Vec2 uv;
};
void fillRect(DrawContext& context, const Rect& rect, Color color, const SolidTexel& through);
void fillRoundedRect(DrawContext& context, const Rect& rect, float radius, Color color,
                     const SolidTexel& through, int cornerSegments = 8);
// An outline of `thickness` inside the rectangle's edge.
void strokeRect(DrawContext& context, const Rect& rect, float thickness, Color color);
// A texture region (uv 0..1, lower-left origin) over the rectangle, tinted.
void drawTexturedRect(DrawContext& context, const std::shared_ptr<const Texture>& texture,
                      const Rect& rect, const Rect& uv, Color tint);
// A sprite stretched over the rectangle; with borders set, nine-sliced: the corners keep their
// size (scaled down when the rectangle is smaller) and the edges and centre stretch.
// `bordersScale` converts sprite pixels to rectangle units.
void drawSprite(DrawContext& context, const Sprite& sprite, const Rect& rect, Color tint,
                float bordersScale = 1);

}  // namespace stagehand
