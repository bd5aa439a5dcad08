// Drawing laid-out text: glyph quads page by page, then underlines. Main thread only.
#include "engine/render/text/text_drawing.h"

#include <algorithm>

#include "engine/render/flat_shapes.h"

namespace stagehand {
namespace {

// Whether a line's band (a line's height of slack above and below, for ink outside it) meets
// the visible region's rows.
bool reaches(const TextLine& line, const std::optional<Rect>& visible) {
    if (!visible) return true;
    const float top = line.top + line.height;
    const float bottom = line.top - 2 * line.height;
    return bottom <= visible->y + visible->height && top >= visible->y;
}

}  // namespace

void drawText(DrawContext& context, const TextLayout& layout, Color tint, FontLibrary& fonts,
              const std::optional<Rect>& visible) {
    if (layout.glyphs.empty() && layout.underlines.empty()) return;
    std::shared_ptr<const Texture> previous = context.state().texture;
    GlyphAtlas& atlas = fonts.atlas();
    for (int page = 0; page < atlas.pageCount(); ++page) {
        bool begun = false;
        auto drawGlyphs = [&](std::size_t first, std::size_t count) {
            const std::size_t end = std::min(first + count, layout.glyphs.size());
            for (std::size_t i = first; i < end; ++i) {
                const GlyphQuad& g = layout.glyphs[i];
                if (g.page != page) continue;
                if (!begun) {
                    context.setTexture(atlas.page(page));
                    context.begin(PrimitiveKind::Quads);
                    begun = true;
                }
                context.color(multiply(g.color, tint));
                quadVertices(context, g.rect, g.uv);
            }
        };
        if (layout.lines.empty()) drawGlyphs(0, layout.glyphs.size());
        for (const TextLine& line : layout.lines)
            if (reaches(line, visible)) drawGlyphs(line.firstGlyph, line.glyphCount);
        if (begun) context.end();
    }
    // Underlines through the atlas's solid texel: in the same batch as the glyphs.
    const SolidTexel fill{atlas.solidPage(), atlas.solidTexel()};
    for (const UnderlineSegment& u : layout.underlines) {
        const Rect& r = u.rect;
        if (visible && (r.y > visible->y + visible->height || r.y + r.height < visible->y))
            continue;
        fillRect(context, r, multiply(u.color, tint), fill);
    }
    context.setTexture(std::move(previous));
}

}  // namespace stagehand
