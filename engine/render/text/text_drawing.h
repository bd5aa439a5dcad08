// Draws a laid-out text through the drawing context: its glyphs as textured quads from the atlas
// pages and its underlines as filled rectangles, in the current drawing matrix. Main thread only.
#pragma once

#include "engine/render/draw_context.h"
#include "engine/render/text/text_layout.h"

namespace stagehand {

// Each glyph's colour is multiplied by tint (the alpha of a fading group, for example).
void drawText(DrawContext& context, const TextLayout& layout, Color tint = Color::white(),
              FontLibrary& fonts = FontLibrary::shared());

}  // namespace stagehand
