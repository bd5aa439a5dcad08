// Drawing UI elements through the drawing context: images (fills, rounded fills, sprites) and
// text labels, with group opacity and scroll-view clipping. Main thread only.
#pragma once

#include <vector>

#include "engine/render/draw_context.h"
#include "engine/ui/ui_element.h"

namespace stagehand {

// Draws the elements in order. The context's projection is screen pixels (lower-left origin);
// through-camera canvases get their camera's projection for their elements. The context's
// matrix, clipping and projection are as before afterwards.
void drawUiElements(DrawContext& context, const std::vector<UiElement>& elements, Vec2 screenSize);

}  // namespace stagehand
