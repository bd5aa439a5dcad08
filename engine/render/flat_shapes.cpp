// Flat shapes on the drawing context: rectangles, rounded rectangles, textured rectangles and
// nine-sliced sprites. Main thread only.
#include "engine/render/flat_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

namespace stagehand {
namespace {

constexpr int kMostCornerSegments = 64;

// Sets a texture for the shape and puts the previous one back afterwards.
class TextureSwap {
  public:
    TextureSwap(DrawContext& context, std::shared_ptr<const Texture> texture)
        : context_(context), previous_(context.state().texture) {
        context_.setTexture(std::move(texture));
    }
    ~TextureSwap() { context_.setTexture(std::move(previous_)); }
    TextureSwap(const TextureSwap&) = delete;
    TextureSwap& operator=(const TextureSwap&) = delete;

  private:
    DrawContext& context_;
    std::shared_ptr<const Texture> previous_;
};

}  // namespace

void quadVertices(DrawContext& c, const Rect& r, const Rect& uv) {
    const Color color = c.currentColor();
    const Vertex quad[4] = {
        {{r.x, r.y, 0}, color, {uv.x, uv.y}},
        {{r.x + r.width, r.y, 0}, color, {uv.x + uv.width, uv.y}},
        {{r.x + r.width, r.y + r.height, 0}, color, {uv.x + uv.width, uv.y + uv.height}},
        {{r.x, r.y + r.height, 0}, color, {uv.x, uv.y + uv.height}}};
    c.vertices(quad);
}

void fillRect(DrawContext& context, const Rect& rect, Color color) {
    fillRect(context, rect, color, SolidTexel{});
}

void fillRect(DrawContext& context, const Rect& rect, Color color, const SolidTexel& through) {
    const bool textured = through.texture != nullptr;
    TextureSwap swap(context, through.texture);
    context.begin(PrimitiveKind::Quads);
    context.color(color);
    quadVertices(context, rect,
                 textured ? Rect{through.uv.x, through.uv.y, 0, 0} : Rect{0, 0, 1, 1});
    context.end();
}

void fillRoundedRect(DrawContext& context, const Rect& rect, float radius, Color color,
                     int cornerSegments) {
    fillRoundedRect(context, rect, radius, color, SolidTexel{}, cornerSegments);
}

void fillRoundedRect(DrawContext& context, const Rect& rect, float radius, Color color,
                     const SolidTexel& through, int cornerSegments) {
    float r = std::min({radius, rect.width * 0.5f, rect.height * 0.5f});
    if (!(r > 0)) {
        fillRect(context, rect, color, through);
        return;
    }
    int steps = std::clamp(cornerSegments, 1, kMostCornerSegments);
    TextureSwap swap(context, through.texture);
    if (through.texture) context.texCoord(through.uv);
    // A fan around the centre: the outline runs counter-clockwise through the four corner arcs.
    const Vec2 centres[4] = {{rect.x + rect.width - r, rect.y + r},
                             {rect.x + rect.width - r, rect.y + rect.height - r},
                             {rect.x + r, rect.y + rect.height - r},
                             {rect.x + r, rect.y + r}};
    // The centre, then the outline points; each triangle joins the centre to two neighbours.
    constexpr int kMostPoints = 1 + 4 * (kMostCornerSegments + 1);
    std::array<Vec3, kMostPoints> points;
    std::array<std::uint32_t, 3 * (kMostPoints - 1)> fan;
    const Vec2 mid = rect.center();
    points[0] = {mid.x, mid.y, 0};
    std::uint32_t count = 1;
    for (int corner = 0; corner < 4; ++corner)
        for (int s = 0; s <= steps; ++s) {
            float a = (static_cast<float>(corner) - 1 +
                       static_cast<float>(s) / static_cast<float>(steps)) *
                      kPi * 0.5f;
            Vec2 p = centres[corner] + Vec2{std::cos(a), std::sin(a)} * r;
            points[count++] = {p.x, p.y, 0};
        }
    std::size_t indices = 0;
    for (std::uint32_t i = 2; i <= count; ++i) {  // the last triangle closes back to the first
        fan[indices++] = 0;
        fan[indices++] = i - 1;
        fan[indices++] = i < count ? i : 1;
    }
    context.begin(PrimitiveKind::Triangles);
    context.color(color);
    context.indexedVertices(std::span(points.data(), count), {}, {},
                            std::span(fan.data(), indices));
    context.end();
}

void strokeRect(DrawContext& context, const Rect& rect, float thickness, Color color) {
    float t = std::min({thickness, rect.width * 0.5f, rect.height * 0.5f});
    if (!(t > 0)) return;
    TextureSwap untextured(context, nullptr);
    context.begin(PrimitiveKind::Quads);
    context.color(color);
    const Rect unit{0, 0, 1, 1};
    quadVertices(context, {rect.x, rect.y, rect.width, t}, unit);
    quadVertices(context, {rect.x, rect.y + rect.height - t, rect.width, t}, unit);
    quadVertices(context, {rect.x, rect.y + t, t, rect.height - 2 * t}, unit);
    quadVertices(context, {rect.x + rect.width - t, rect.y + t, t, rect.height - 2 * t}, unit);
    context.end();
}

void drawTexturedRect(DrawContext& context, const std::shared_ptr<const Texture>& texture,
                      const Rect& rect, const Rect& uv, Color tint) {
    TextureSwap textured(context, texture);
    context.begin(PrimitiveKind::Quads);
    context.color(tint);
    quadVertices(context, rect, uv);
    context.end();
}

void drawSprite(DrawContext& context, const Sprite& sprite, const Rect& rect, Color tint,
                float bordersScale) {
    const Vec4& b = sprite.border;
    Rect uv = sprite.uvRect();
    if (b.x <= 0 && b.y <= 0 && b.z <= 0 && b.w <= 0) {
        drawTexturedRect(context, sprite.texture, rect, uv, tint);
        return;
    }
    // Border sizes in rectangle units, shrunk together when the rectangle is too small.
    float left = b.x * bordersScale, bottom = b.y * bordersScale;
    float right = b.z * bordersScale, top = b.w * bordersScale;
    if (left + right > rect.width && left + right > 0) {
        float k = rect.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > rect.height && bottom + top > 0) {
        float k = rect.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    float rw = sprite.region.width > 0 ? sprite.region.width : 1;
    float rh = sprite.region.height > 0 ? sprite.region.height : 1;
    const float xs[4] = {rect.x, rect.x + left, rect.x + rect.width - right, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + bottom, rect.y + rect.height - top, rect.y + rect.height};
    const float us[4] = {uv.x, uv.x + uv.width * b.x / rw, uv.x + uv.width * (1 - b.z / rw),
                         uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + uv.height * b.y / rh, uv.y + uv.height * (1 - b.w / rh),
                         uv.y + uv.height};
    TextureSwap textured(context, sprite.texture);
    context.begin(PrimitiveKind::Quads);
    context.color(tint);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Rect cell{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            if (cell.width <= 0 || cell.height <= 0) continue;
            quadVertices(context, cell,
                         {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]});
        }
    context.end();
}

}  // namespace stagehand
