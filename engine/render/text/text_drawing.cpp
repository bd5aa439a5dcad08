// Drawing laid-out text: glyph quads page by page, then underlines. Main thread only.
#include "engine/render/text/text_drawing.h"

#include "engine/render/flat_shapes.h"

namespace stagehand {
void drawText(DrawContext& context, const TextLayout& layout, Color tint, FontLibrary& fonts) {
    if (layout.glyphs.empty() && layout.underlines.empty()) return;
    std::shared_ptr<const Texture> previous = context.state().texture;
    GlyphAtlas& atlas = fonts.atlas();
    for (int page = 0; page < atlas.pageCount(); ++page) {
        bool begun = false;
        for (const GlyphQuad& g : layout.glyphs) {
            if (g.page != page) continue;
            if (!begun) {
                context.setTexture(atlas.page(page));
                context.begin(PrimitiveKind::Quads);
                begun = true;
            }
            const Rect& r = g.rect;
            const Rect& uv = g.uv;
            context.color(multiply(g.color, tint));
            quadVertices(context, r, uv);
        }
        if (begun) context.end();
    }
    for (const UnderlineSegment& u : layout.underlines)
        fillRect(context, u.rect, multiply(u.color, tint));
    context.setTexture(std::move(previous));
}

}  // namespace stagehand
