// Draws a laid-out text through the drawing context: its glyphs as textured quads from the atlas
// pages and its underlines as filled rectangles, in the current drawing matrix. Main thread only.
#pragma once

#include <optional>

#include "engine/render/draw_context.h"
#include "engine/render/text/text_layout.h"

namespace stagehand {

// Each glyph's colour is multiplied by tint (the alpha of a fading group, for example). When
// `visible` (a region of the layout space) is given, only the lines that reach into it are
// drawn, so a long text in a scroll view costs what shows, not what it holds.
void drawText(DrawContext& context, const TextLayout& layout, Color tint = Color::white(),
              FontLibrary& fonts = FontLibrary::shared(),
              const std::optional<Rect>& visible = std::nullopt);

}  // namespace stagehand
