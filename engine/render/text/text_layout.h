// Text layout: places the glyphs of a plain or rich text inside a rectangle with word wrap, line
// breaks and alignment, and reports the lines, underlines, link areas and the preferred height.
// All positions are in the label's local layout space: units of the font size, x to the right,
// y upwards, the box given by its lower-left corner. Main thread only (it uses the font
// library's atlas). The layout result is a plain value owned by the caller.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/text/font_library.h"

namespace stagehand {

enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    MiddleLeft,
    Middle,
    MiddleRight,
    BottomLeft,
    Bottom,
    BottomRight,
};

struct TextSettings {
    float fontSize = 14;  // layout units per em
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::TopLeft;
    FontStyle style = FontStyle::Regular;
    bool richText = true;
    bool wordWrap = true;
    float lineSpacing = 1;  // multiple of the font's line height
    // The colour of links whose markup gives none (none: the text's colour). Links are always
    // underlined, so they never pass for plain text.
    std::optional<Color> linkColor;
    // Screen pixels per layout unit, so glyphs are rasterised sharp at the size they show.
    float pixelsPerUnit = 1;
    bool operator==(const TextSettings&) const = default;
};

struct GlyphQuad {
    Rect rect;  // where the bitmap goes
    Rect uv;    // in its atlas page
    Color color;
    int page = 0;
    std::size_t character = 0;  // index of its character in the visible text (UTF-32)
};

struct TextLine {
    float x = 0;         // left edge of the line's ink after alignment
    float baseline = 0;  // y of the baseline
    float top = 0;       // y of the line's top (baseline + ascender)
    float height = 0;    // line height (spacing included)
    float width = 0;     // advance width without trailing spaces
    std::size_t firstGlyph = 0, glyphCount = 0;
};

struct UnderlineSegment {
    Rect rect;
    Color color;
};

struct TextLink {
    std::string identifier;
    std::vector<Rect> rects;  // one per line the link spans
};

struct TextLayout {
    Rect box;
    std::vector<GlyphQuad> glyphs;
    std::vector<TextLine> lines;
    std::vector<UnderlineSegment> underlines;
    std::vector<TextLink> links;
    Vec2 contentSize;           // widest line, total height of the lines
    float preferredHeight = 0;  // height the text needs at the box's width
    std::u32string visible;     // the text as shown (markup removed)

    // The link under a point of the layout space, or none.
    const TextLink* linkAt(Vec2 point) const;
};

// Lays text out in a box. Lines that do not fit vertically overflow the box (aligned as asked).
TextLayout layoutText(std::string_view text, const TextSettings& settings, const Rect& box,
                      FontLibrary& fonts = FontLibrary::shared());
// The height the text needs when wrapped at this width (no wrapping: the height of its lines).
float preferredTextHeight(std::string_view text, const TextSettings& settings, float width,
                          FontLibrary& fonts = FontLibrary::shared());
// The width of its widest line without wrapping.
float preferredTextWidth(std::string_view text, const TextSettings& settings,
                         FontLibrary& fonts = FontLibrary::shared());

}  // namespace stagehand
