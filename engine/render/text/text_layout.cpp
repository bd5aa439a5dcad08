// Text layout: measures each character with the font library, breaks lines at spaces (or inside a
// word that is wider than the line), aligns the lines in the box and places glyph quads,
// underlines and link areas. Main thread only.
#include "engine/render/text/text_layout.h"

#include <algorithm>

#include "engine/render/text/rich_text.h"

namespace stagehand {
namespace {

// Places text in a box in stages that hand on plain arrays. measure turns the markup runs into one
// Char per visible character, breakLines cuts that array into index ranges, lineBox finds the
// vertical measures of a range, and layout walks the ranges from the top down, moving a pen along
// each line to emit glyphs, underlines and link areas. Character indexes stay the same throughout,
// so a quad can name its character in the visible text. The public layout functions differ only in
// the settings, the box and whether glyphs are placed.
struct Char {
    char32_t cp;
    FontStyle style;
    bool underline;
    Color color;
    float size;
    int link;
    std::uint32_t glyph;
    float advance;
};

struct LineSpan {
    std::size_t begin, end;  // characters of the line, without its line feed
};

// The no-break space 0xA0 is not among these, so it offers no place to break, yet draws leaves it
// without a quad.
bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}
bool draws(char32_t c) {
    return !isSpace(c) && c != U'\n' && c != 0xA0;
}

std::vector<Char> measure(std::string_view text, const TextSettings& settings, FontLibrary& fonts,
                          std::vector<std::string>& links) {
    RichText rich = parseRichText(text, settings.richText);
    links = std::move(rich.links);
    bool baseBold = settings.style == FontStyle::Bold || settings.style == FontStyle::BoldOblique;
    bool baseItalic =
        settings.style == FontStyle::Oblique || settings.style == FontStyle::BoldOblique;
    std::vector<Char> chars;
    for (const TextRun& run : rich.runs) {
        FontStyle style = fontStyle(baseBold || run.bold, baseItalic || run.italic);
        float size = run.size.value_or(settings.fontSize);
        const bool link = run.link >= 0;
        const Color color =
            run.color.value_or(link ? settings.linkColor.value_or(settings.color) : settings.color);
        for (char32_t cp : run.text) {
            if (cp == U'\r') continue;  // a carriage return before a line feed shows as nothing
            Char c{cp, style, run.underline || link, color, size, run.link, 0, 0};
            if (cp == U'\t') {
                c.advance = fonts.glyph(style, U' ').advance * size * 4;
            } else if (cp != U'\n') {
                GlyphMetrics g = fonts.glyph(style, cp);
                c.glyph = g.glyphIndex;
                c.advance = g.advance * size;
                if (!chars.empty()) {
                    Char& prev = chars.back();
                    // Kerning applies only within one face and size, and is added to the character
                    // before so that the pen arrives corrected. An advance of 0.6 em at size 20 is
                    // 12; a kerning of -0.05 em makes it 11.
                    if (prev.style == style && prev.size == size)
                        prev.advance += fonts.kerning(style, prev.glyph, c.glyph) * size;
                }
            }
            chars.push_back(c);
        }
    }
    return chars;
}

float advanceOf(const std::vector<Char>& chars, std::size_t begin, std::size_t end) {
    float w = 0;
    for (std::size_t i = begin; i < end; ++i) w += chars[i].advance;
    return w;
}

// Without trailing spaces.
float inkWidth(const std::vector<Char>& chars, const LineSpan& line) {
    std::size_t end = line.end;
    while (end > line.begin && isSpace(chars[end - 1].cp)) --end;
    return advanceOf(chars, line.begin, end);
}

std::vector<LineSpan> breakLines(const std::vector<Char>& chars, float maxWidth, bool wrap) {
    std::vector<LineSpan> lines;
    // An empty text has no lines and so no height, while a text ending in a line feed gets an
    // empty last line from the push after the loop.
    if (chars.empty()) return lines;
    std::size_t lineStart = 0, lastBreak = 0;
    bool breakable = false, afterSpace = false;
    float x = 0;
    std::size_t i = 0;
    while (i < chars.size()) {
        const Char& c = chars[i];
        if (c.cp == U'\n') {
            lines.push_back({lineStart, i});
            lineStart = ++i;
            x = 0;
            breakable = afterSpace = false;
            continue;
        }
        // A space never causes a wrap, even past maxWidth: it hangs at the end of the line it
        // follows.
        if (isSpace(c.cp)) {
            x += c.advance;
            afterSpace = true;
            ++i;
            continue;
        }
        if (afterSpace) {
            lastBreak = i;
            breakable = lastBreak > lineStart;
            afterSpace = false;
        }
        // The first character of a line is kept even when it is wider than the box; otherwise the
        // loop would never move on.
        if (wrap && i > lineStart && x + c.advance > maxWidth) {
            // With advances of 10 and maxWidth 50, "ab cdef" overflows at e (50 + 10): the line is
            // cut before c, index 3, and x restarts at 20 for c and d.
            std::size_t at = breakable ? lastBreak : i;
            lines.push_back({lineStart, at});
            lineStart = at;
            x = advanceOf(chars, at, i);
            // The break just used is now the line's start, and using it again would push empty
            // lines without end. A word still too wide is cut before the overflowing character
            // instead.
            breakable = false;
            continue;  // the character is looked at again on its new line
        }
        x += c.advance;
        ++i;
    }
    lines.push_back({lineStart, chars.size()});
    return lines;
}

struct LineBox {
    float ascent = 0, descent = 0, height = 0;
};

LineBox lineBox(const std::vector<Char>& chars, const LineSpan& span, const TextSettings& settings,
                const FontLibrary& fonts) {
    LineBox box;
    auto take = [&](FontStyle style, float size) {
        const FaceMetrics& m = fonts.metrics(style);
        box.ascent = std::max(box.ascent, m.ascender * size);
        box.descent = std::max(box.descent, m.descender * size);
        box.height = std::max(box.height, m.lineHeight * size);
    };
    for (std::size_t i = span.begin; i < span.end; ++i) take(chars[i].style, chars[i].size);
    if (span.begin == span.end) {
        // An empty line takes the size of its line feed, or of the line feed before it.
        if (span.end < chars.size())
            take(chars[span.end].style, chars[span.end].size);
        else if (span.begin > 0)
            take(chars[span.begin - 1].style, chars[span.begin - 1].size);
        else
            take(settings.style, settings.fontSize);
    }
    // Spacing changes only the height, not ascent or descent; layout shares the difference out
    // above and below the text. Zero or less counts as 1.
    box.height *= settings.lineSpacing > 0 ? settings.lineSpacing : 1.0f;
    return box;
}

enum class Column { Left, Centre, Right };
enum class Row { Top, Middle, Bottom };

Column columnOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::Top:
        case TextAlignment::Middle:
        case TextAlignment::Bottom:
            return Column::Centre;
        case TextAlignment::TopRight:
        case TextAlignment::MiddleRight:
        case TextAlignment::BottomRight:
            return Column::Right;
        default:
            return Column::Left;
    }
}

Row rowOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::MiddleLeft:
        case TextAlignment::Middle:
        case TextAlignment::MiddleRight:
            return Row::Middle;
        case TextAlignment::BottomLeft:
        case TextAlignment::Bottom:
        case TextAlignment::BottomRight:
            return Row::Bottom;
        default:
            return Row::Top;
    }
}

// Adds a rectangle to the list, joining it to the previous one when they touch on one line.
void extend(std::vector<Rect>& rects, const Rect& r, bool sameRun) {
    if (sameRun && !rects.empty()) {
        Rect& last = rects.back();
        last.width = r.x + r.width - last.x;
        return;
    }
    rects.push_back(r);
}

// Without placeGlyphs the font library's raster is not called and no quads are made, but lines,
// underlines and link areas are still worked out.
TextLayout layout(std::string_view text, const TextSettings& settings, const Rect& box,
                  FontLibrary& fonts, bool placeGlyphs) {
    TextLayout out;
    out.box = box;
    std::vector<std::string> linkIds;
    std::vector<Char> chars = measure(text, settings, fonts, linkIds);
    for (const Char& c : chars) out.visible.push_back(c.cp);
    // Entries keep the order of the identifiers, so Char::link indexes this list too. A link
    // without ink keeps an empty list of areas.
    for (std::string& id : linkIds) out.links.push_back({std::move(id), {}});

    // A box without width turns wrapping off instead of putting each character on its own line.
    bool wrap = settings.wordWrap && box.width > 0;
    std::vector<LineSpan> spans = breakLines(chars, box.width, wrap);
    std::vector<LineBox> boxes;
    float total = 0, widest = 0;
    for (const LineSpan& s : spans) {
        boxes.push_back(lineBox(chars, s, settings, fonts));
        total += boxes.back().height;
    }
    out.contentSize.y = total;
    out.preferredHeight = total;

    Row row = rowOf(settings.alignment);
    Column column = columnOf(settings.alignment);
    // y runs upwards and lines are stacked downwards from here. For a box from 0 to 100 and 60 of
    // text this is 100, 80 or 60; 140 of text in the middle starts at 120 and overflows by 20 at
    // both ends.
    float top = row == Row::Top      ? box.y + box.height
                : row == Row::Middle ? box.y + box.height * 0.5f + total * 0.5f
                                     : box.y + total;
    float ppu = settings.pixelsPerUnit > 0 ? settings.pixelsPerUnit : 1.0f;

    for (std::size_t l = 0; l < spans.size(); ++l) {
        const LineSpan& span = spans[l];
        const LineBox& lb = boxes[l];
        TextLine line;
        line.width = inkWidth(chars, span);
        widest = std::max(widest, line.width);
        line.top = top;
        line.height = lb.height;
        // Height left over is split evenly above and below. With ascent 16, descent 4 and height
        // 36 the baseline lies 16 + 8 = 24 below the top.
        line.baseline = top - lb.ascent - (lb.height - lb.ascent - lb.descent) * 0.5f;
        // The ink width is used, so trailing spaces do not push the text off centre or away from
        // the right edge.
        line.x = column == Column::Left     ? box.x
                 : column == Column::Centre ? box.x + (box.width - line.width) * 0.5f
                                            : box.x + box.width - line.width;
        line.firstGlyph = out.glyphs.size();

        float pen = line.x;
        bool underlining = false, linking = false;
        int lastLink = -1;
        Color lastUnderline{};
        std::size_t inkEnd = span.end;
        while (inkEnd > span.begin && isSpace(chars[inkEnd - 1].cp)) --inkEnd;
        for (std::size_t i = span.begin; i < span.end; ++i) {
            const Char& c = chars[i];
            if (placeGlyphs && draws(c.cp)) {
                int raster = FontLibrary::rasterSize(c.size * ppu);
                const AtlasGlyph& g = fonts.raster(c.style, c.glyph, raster);
                if (g.page >= 0) {
                    // Takes bitmap pixels back to layout units: size 14 rasterised at 28 gives
                    // 0.5, so a bitmap 20 pixels wide covers 10 units.
                    float k = c.size / static_cast<float>(raster);
                    out.glyphs.push_back(
                        {{pen + static_cast<float>(g.left) * k,
                          line.baseline + static_cast<float>(g.top - g.height) * k,
                          static_cast<float>(g.width) * k, static_cast<float>(g.height) * k},
                         g.uv,
                         c.color,
                         g.page,
                         i});
                }
            }
            // Spaces inside the line are underlined and belong to link areas; those at its end do
            // not.
            bool ink = i < inkEnd;
            if (c.underline && ink) {
                const FaceMetrics& m = fonts.metrics(c.style);
                float thickness = m.underlineThickness * c.size;
                Rect r{pen, line.baseline - m.underlinePosition * c.size - thickness * 0.5f,
                       c.advance, thickness};
                // A gap, another colour or a new line starts a new segment; a joined one keeps the
                // position and thickness of its first character.
                bool joined = underlining && lastUnderline == c.color;
                if (joined) {
                    out.underlines.back().rect.width = r.x + r.width - out.underlines.back().rect.x;
                } else {
                    out.underlines.push_back({r, c.color});
                }
                lastUnderline = c.color;
            }
            underlining = c.underline && ink;
            if (c.link >= 0 && ink && static_cast<std::size_t>(c.link) < out.links.size()) {
                Rect r{pen, line.baseline - lb.descent, c.advance, lb.ascent + lb.descent};
                extend(out.links[static_cast<std::size_t>(c.link)].rects, r,
                       linking && lastLink == c.link);
                lastLink = c.link;
                linking = true;
            } else {
                linking = false;
            }
            pen += c.advance;
        }
        // drawText skips whole lines by this range, so the glyphs of a line must stay next to each
        // other in the list.
        line.glyphCount = out.glyphs.size() - line.firstGlyph;
        out.lines.push_back(line);
        top -= lb.height;
    }
    out.contentSize.x = widest;
    return out;
}

}  // namespace

const TextLink* TextLayout::linkAt(Vec2 point) const {
    // Where areas overlap, the link that comes first in the text wins. The pointer leads into this
    // layout and is good only while its links are unchanged.
    for (const TextLink& link : links)
        for (const Rect& r : link.rects)
            if (r.contains(point)) return &link;
    return nullptr;
}

TextLayout layoutText(std::string_view text, const TextSettings& settings, const Rect& box,
                      FontLibrary& fonts) {
    return layout(text, settings, box, fonts, true);
}

float preferredTextHeight(std::string_view text, const TextSettings& settings, float width,
                          FontLibrary& fonts) {
    // The box's position and height only shift the lines, so zeros do here; a width of zero or
    // less means no wrapping.
    return layout(text, settings, {0, 0, width, 0}, fonts, false).preferredHeight;
}

float preferredTextWidth(std::string_view text, const TextSettings& settings, FontLibrary& fonts) {
    TextSettings unwrapped = settings;
    // Line feeds still break lines, and trailing spaces are not counted in the width.
    unwrapped.wordWrap = false;
    return layout(text, unwrapped, {0, 0, 0, 0}, fonts, false).contentSize.x;
}

}  // namespace stagehand
