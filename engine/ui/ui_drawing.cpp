// Drawing UI elements. Main thread only.
#include "engine/ui/ui_drawing.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/flat_shapes.h"
#include "engine/render/text/text_drawing.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {
namespace {

PixelSize pixels(Vec2 size) {
    return {static_cast<int>(size.x), static_cast<int>(size.y)};
}

// Camera clip space, then that camera's viewport in screen pixels, then the screen projection.
Mat4 cameraToScreen(const Camera& camera, Vec2 screen, const Mat4& screenProjection) {
    const PixelSize px = pixels(screen);
    const PixelRect vp = camera.pixelViewport(px);
    const float hw = static_cast<float>(vp.width) * 0.5f, hh = static_cast<float>(vp.height) * 0.5f;
    const Mat4 toPixels =
        Mat4::translation({static_cast<float>(vp.x) + hw, static_cast<float>(vp.y) + hh, 0}) *
        Mat4::scale({hw, hh, 1});
    return screenProjection * toPixels * camera.viewProjection(px);
}

std::optional<PixelRect> clipPixels(const std::optional<Rect>& clip) {
    if (!clip) return std::nullopt;
    const int x0 = static_cast<int>(std::floor(clip->x));
    const int y0 = static_cast<int>(std::floor(clip->y));
    const int x1 = static_cast<int>(std::ceil(clip->x + clip->width));
    const int y1 = static_cast<int>(std::ceil(clip->y + clip->height));
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The part of an overlay element's local space that can show: its clip (or the screen) mapped
// back through its placement. Nothing for elements seen through a camera (no culling there).
std::optional<Rect> visibleLocalRegion(const UiElement& e, Vec2 screen) {
    if (e.space.camera) return std::nullopt;
    Rect shown{0, 0, screen.x, screen.y};
    if (e.clip) {
        const float x0 = std::max(shown.x, e.clip->x), y0 = std::max(shown.y, e.clip->y);
        const float x1 = std::min(shown.x + shown.width, e.clip->x + e.clip->width);
        const float y1 = std::min(shown.y + shown.height, e.clip->y + e.clip->height);
        shown = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    const Rect local = mappedBounds(e.localToWorld.inverse(), shown);
    if (!std::isfinite(local.x + local.y + local.width + local.height)) return std::nullopt;
    return local;
}

// Plain fills go through the glyph atlas's solid texel, so a panel and the text on it (and the
// panels and texts after them, while the clip stays) share one batch.
void drawImage(DrawContext& context, const UiImage& image, const Rect& rect, float opacity,
               const SolidTexel& fill) {
    Color c = image.shownColor();
    c.a *= opacity;
    if (c.a <= 0) return;
    if (image.sprite.valid()) {
        drawSprite(context, image.sprite, rect, c);
    } else if (image.cornerRadius > 0) {
        fillRoundedRect(context, rect, image.cornerRadius, c, fill);
    } else {
        fillRect(context, rect, c, fill);
    }
}

}  // namespace

void drawUiElements(DrawContext& context, const std::vector<UiElement>& elements, Vec2 screen) {
    const Mat4 screenProjection = context.viewProjection();
    const Mat4 savedMatrix = context.matrix();
    const std::optional<PixelRect> savedClip = context.state().clip;
    int currentCanvas = -1;
    GlyphAtlas& atlas = FontLibrary::shared().atlas();
    const SolidTexel fill{atlas.solidPage(), atlas.solidTexel()};
    for (const UiElement& e : elements) {
        if (e.opacity <= 0 || e.rect->rect().width <= 0 || e.rect->rect().height <= 0) continue;
        const UiImage* image = e.image;
        const Label* label = e.label;
        const bool drawsImage = image != nullptr;
        const bool drawsText = label && !label->text.empty();
        if (!drawsImage && !drawsText) continue;
        if (e.canvasIndex != currentCanvas) {
            currentCanvas = e.canvasIndex;
            context.setViewProjection(
                e.space.camera ? cameraToScreen(*e.space.camera, screen, screenProjection)
                               : screenProjection);
        }
        context.setClip(clipPixels(e.clip));
        context.setMatrix(e.localToWorld);
        if (drawsImage) drawImage(context, *image, e.rect->rect(), e.opacity, fill);
        if (drawsText)
            drawText(context, label->layout(e.pixelsPerUnit), Color{1, 1, 1, e.opacity},
                     FontLibrary::shared(), visibleLocalRegion(e, screen));
    }
    context.setViewProjection(screenProjection);
    context.setMatrix(savedMatrix);
    context.setClip(savedClip);
}

}  // namespace stagehand
