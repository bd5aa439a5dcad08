// Tests of text layout with the DejaVu faces: line breaking, preferred height, alignment, markup
// effects, malformed markup and link hit tests. Positions are in layout units, y upwards.
#include "engine/render/text/text_layout.h"

#include <gtest/gtest.h>

#include "engine/render/text/rich_text.h"

namespace stagehand {
namespace {

class TextLayoutTest : public ::testing::Test {
  protected:
    // The helpers below multiply by the same 20, so a test that changes the font size can no
    // longer use them as its measure.
    TextLayoutTest() { settings.fontSize = 20; }

    // The check sits in SetUp because a fatal assertion cannot be used in a constructor; when it
    // fails, the test body is skipped.
    void SetUp() override { ASSERT_TRUE(fonts.ok()) << fonts.error(); }

    // Reads the settings at the time of the call, so a test changes them first and then lays out.
    // The default box is wide enough that short texts do not wrap.
    TextLayout lay(std::string_view text, Rect box = {0, 0, 1000, 500}) {
        return layoutText(text, settings, box, fonts);
    }
    // Advances and line heights are stored for a font size of 1, hence the multiplication by the
    // size.
    float spaceWidth() { return fonts.glyph(FontStyle::Regular, U' ').advance * 20; }
    float lineHeight() const { return fonts.metrics(FontStyle::Regular).lineHeight * 20; }
    // Spaces have no glyph, so they are missing from the result: "alpha beta" comes back as
    // "alphabeta".
    static std::string lineText(const TextLayout& l, std::size_t line) {
        // The visible characters of a line, from its glyphs.
        std::u32string out;
        const TextLine& tl = l.lines[line];
        for (std::size_t g = tl.firstGlyph; g < tl.firstGlyph + tl.glyphCount; ++g)
            out.push_back(l.visible[l.glyphs[g].character]);
        // Narrows each character to one byte, which is right for ASCII texts only.
        return std::string(out.begin(), out.end());
    }

    FontLibrary& fonts = FontLibrary::shared();
    TextSettings settings;
};

TEST_F(TextLayoutTest, OneLineSitsAtTheTopLeftOfItsBox) {
    TextLayout l = lay("Hello world", {10, 20, 1000, 100});
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_EQ(l.glyphs.size(), 10u);  // the space has no glyph
    // With y upwards the top of the box is its y plus its height, 20 + 100 = 120.
    EXPECT_FLOAT_EQ(l.lines[0].top, 120);
    EXPECT_FLOAT_EQ(l.lines[0].x, 10);
    // A glyph's bitmap need not begin exactly at the pen position, so a few units either way are
    // allowed.
    EXPECT_NEAR(l.glyphs[0].rect.x, 10, 3);
    EXPECT_LT(l.glyphs[0].rect.y + l.glyphs[0].rect.height, 120.5f);
    EXPECT_GT(l.glyphs[0].rect.y, 120 - lineHeight());
    EXPECT_FLOAT_EQ(l.preferredHeight, lineHeight());
    for (const GlyphQuad& g : l.glyphs) EXPECT_EQ(g.color, Color::black());
}

TEST_F(TextLayoutTest, WordsWrapAtSpacesWithinTheWidth) {
    // Expected widths are measured with the same fonts and settings, which spares the tests fixed
    // numbers that depend on the face.
    float oneWord = preferredTextWidth("alpha", settings, fonts);
    float twoWords = preferredTextWidth("alpha beta", settings, fonts);
    // The extra unit keeps rounding from pushing the second word out, yet is too little for a
    // third word.
    TextLayout l = lay("alpha beta alpha beta", {0, 0, twoWords + 1, 500});
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(lineText(l, 0), "alphabeta");
    EXPECT_EQ(lineText(l, 1), "alphabeta");
    for (const TextLine& line : l.lines) EXPECT_LE(line.width, twoWords + 1);
    EXPECT_GT(twoWords, oneWord);
    EXPECT_FLOAT_EQ(l.preferredHeight, 2 * lineHeight());
}

TEST_F(TextLayoutTest, AWordWiderThanTheLineBreaksInsideIt) {
    // Half a unit of slack lets three letters fit but not a fourth, so ten letters split 3 + 3 + 3
    // + 1 into four lines.
    float width = preferredTextWidth("MMM", settings, fonts) + 0.5f;
    TextLayout l = lay("MMMMMMMMMM", {0, 0, width, 100});
    ASSERT_EQ(l.lines.size(), 4u);
    EXPECT_EQ(lineText(l, 0), "MMM");
    EXPECT_EQ(lineText(l, 3), "M");
    EXPECT_EQ(l.glyphs.size(), 10u);
}

TEST_F(TextLayoutTest, WithoutWrappingLinesOverflowTheBox) {
    settings.wordWrap = false;
    TextLayout l = lay("alpha beta gamma", {0, 0, 20, 100});
    EXPECT_EQ(l.lines.size(), 1u);
    // The content size follows the text and may exceed the box, here 20 units wide.
    EXPECT_GT(l.contentSize.x, 20);
}

TEST_F(TextLayoutTest, LineFeedsBreakLinesAndCarriageReturnsShowNothing) {
    // The five lines are "one", "two", an empty one, "four" and another empty one.
    TextLayout l = lay("one\r\ntwo\n\nfour\n");
    ASSERT_EQ(l.lines.size(), 5u);  // the final line feed opens an empty last line
    EXPECT_EQ(lineText(l, 1), "two");
    EXPECT_EQ(l.lines[2].glyphCount, 0u);
    EXPECT_EQ(l.visible.find(U'\r'), std::u32string::npos);
    EXPECT_FLOAT_EQ(l.preferredHeight, 5 * lineHeight());
}

TEST_F(TextLayoutTest, PreferredHeightFollowsTheWidth) {
    std::string text = "The quick brown fox jumps over the lazy dog again and again";
    float wide = preferredTextHeight(text, settings, 10000, fonts);
    float narrow = preferredTextHeight(text, settings, 150, fonts);
    EXPECT_FLOAT_EQ(wide, lineHeight());
    // At least three lines are expected at this width; the small allowance covers float rounding.
    EXPECT_GT(narrow, 3 * lineHeight() - 0.01f);
    // The box is only 10 units high, which must not limit the preferred height.
    EXPECT_FLOAT_EQ(narrow, lay(text, {0, 0, 150, 10}).preferredHeight);
    // An empty text takes no height, unlike an empty line within a text, which counts in full.
    EXPECT_EQ(preferredTextHeight("", settings, 100, fonts), 0);
    EXPECT_FLOAT_EQ(preferredTextHeight("a\nb", settings, 100, fonts), 2 * lineHeight());
    settings.lineSpacing = 1.5f;
    // The spacing multiplies the height of each line: 2 lines x 1.5 make 3 line heights.
    EXPECT_FLOAT_EQ(preferredTextHeight("a\nb", settings, 100, fonts), 3 * lineHeight());
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
    // The box spans x from 100 to 500 and y from 200 to 500, with its middle at y = 350; the table
    // below is built from these edges.
    const Rect box{100, 200, 400, 300};
    float width = preferredTextWidth("Wide line", settings, fonts);
    // Vertical alignment moves the block of both lines as a whole. For the middle rows half of
    // this height lies above 350, for the bottom rows all of it lies above 200.
    float total = 2 * lineHeight();
    struct Case {
        TextAlignment alignment;
        float x;    // of the first line
        float top;  // of the first line
    };
    const Case cases[] = {
        {TextAlignment::TopLeft, 100, 500},
        {TextAlignment::Top, 100 + (400 - width) / 2, 500},
        {TextAlignment::TopRight, 500 - width, 500},
        {TextAlignment::MiddleLeft, 100, 350 + total / 2},
        {TextAlignment::Middle, 100 + (400 - width) / 2, 350 + total / 2},
        {TextAlignment::MiddleRight, 500 - width, 350 + total / 2},
        {TextAlignment::BottomLeft, 100, 200 + total},
        {TextAlignment::Bottom, 100 + (400 - width) / 2, 200 + total},
        {TextAlignment::BottomRight, 500 - width, 200 + total},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        settings.alignment = c.alignment;
        TextLayout l = lay("Wide line\nx", box);
        ASSERT_EQ(l.lines.size(), 2u);
        EXPECT_NEAR(l.lines[0].x, c.x, 1e-3);
        EXPECT_NEAR(l.lines[0].top, c.top, 1e-3);
        // The second line is one line height lower, which is a smaller y.
        EXPECT_NEAR(l.lines[1].top, c.top - lineHeight(), 1e-3);
    }
}

TEST_F(TextLayoutTest, TrailingSpacesDoNotShiftRightAlignedLines) {
    settings.alignment = TextAlignment::TopRight;
    TextLayout l = lay("word   ", {0, 0, 300, 100});
    // The line's width leaves out the three trailing spaces; were they counted, the word would end
    // short of the right edge.
    EXPECT_NEAR(l.lines[0].x + l.lines[0].width, 300, 1e-3);
}

TEST_F(TextLayoutTest, MarkupChangesColourSizeWeightAndUnderline) {
    TextLayout plain = lay("Wide");
    TextLayout bold = lay("<b>Wide</b>");
    EXPECT_GT(bold.contentSize.x, plain.contentSize.x);

    TextLayout coloured = lay("a<color=#ff0000>b</color>c");
    ASSERT_EQ(coloured.glyphs.size(), 3u);
    EXPECT_EQ(coloured.glyphs[0].color, Color::black());
    EXPECT_EQ(coloured.glyphs[1].color, (Color{1, 0, 0, 1}));

    TextLayout sized = lay("a<size=40>B</size>");
    // The largest size on a line sets its height: 40 against the usual 20 doubles it.
    EXPECT_NEAR(sized.preferredHeight, 2 * lineHeight(), 1e-3);

    TextLayout underlined = lay("x <u>under line</u> y");
    // The underline runs through the space between the two words as one piece.
    ASSERT_EQ(underlined.underlines.size(), 1u);
    // The space is added separately, so the sum does not depend on how trailing spaces are
    // measured.
    float start = preferredTextWidth("x", settings, fonts) + spaceWidth();
    float span = preferredTextWidth("under line", settings, fonts);
    EXPECT_NEAR(underlined.underlines[0].rect.x, start, 1);
    EXPECT_NEAR(underlined.underlines[0].rect.width, span, 1);
    // Below the baseline means a smaller y.
    EXPECT_LT(underlined.underlines[0].rect.y, underlined.lines[0].baseline);
}

TEST_F(TextLayoutTest, MalformedMarkupIsLaidOutAsText) {
    const char* text = "<color=#zz>oops</color> <b";
    TextLayout l = lay(text);
    EXPECT_EQ(l.glyphs.size(), std::string(text).size() - 1);  // every character but the space
    EXPECT_EQ(std::string(l.visible.begin(), l.visible.end()), text);
}

TEST_F(TextLayoutTest, PlainLabelsShowTagsAsText) {
    settings.richText = false;
    // All eight characters of the text become glyphs, the tags included.
    EXPECT_EQ(lay("<b>x</b>").glyphs.size(), 8u);
}

TEST_F(TextLayoutTest, TheLinkUnderAPointIsFound) {
    TextLayout l =
        lay("Visit <link=\"https://example.org\">our page</link> today", {0, 0, 1000, 100});
    ASSERT_EQ(l.links.size(), 1u);
    ASSERT_EQ(l.links[0].rects.size(), 1u);
    Rect r = l.links[0].rects[0];
    float start = preferredTextWidth("Visit", settings, fonts) + spaceWidth();
    EXPECT_NEAR(r.x, start, 1e-3);
    // The link's rectangle covers its words alone, without the spaces on either side.
    EXPECT_NEAR(r.width, preferredTextWidth("our page", settings, fonts), 1);
    const TextLink* hit = l.linkAt(r.center());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->identifier, "https://example.org");
    // Half of the start position falls inside the first word, at the same height as the link, so
    // only x can rule it out.
    EXPECT_EQ(l.linkAt({start / 2, r.center().y}), nullptr);           // on "Visit"
    EXPECT_EQ(l.linkAt({r.center().x, r.y - 5}), nullptr);             // below the line
    EXPECT_EQ(l.linkAt({r.x + r.width + 20, r.center().y}), nullptr);  // on "today"
}

TEST_F(TextLayoutTest, LinksAreUnderlinedInTheLinkColourUnlessTheirMarkupGivesOne) {
    settings.color = Color::black();
    settings.linkColor = Color{0.9f, 0.5f, 0.2f, 1};
    TextLayout l = lay("See <link=a>this</link> or <color=red><link=b>that</link></color>");
    ASSERT_EQ(l.underlines.size(), 2u);
    // The first link has no colour from markup and takes the link colour; the second lies inside a
    // red tag, which wins.
    EXPECT_EQ(l.underlines[0].color, *settings.linkColor);
    EXPECT_EQ(l.underlines[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(l.glyphs.front().color, Color::black());  // "S"
    // Without a link colour a link is still underlined, but in the colour of the text.
    settings.linkColor.reset();
    EXPECT_EQ(lay("<link=a>this</link>").underlines.at(0).color, Color::black());
}

TEST_F(TextLayoutTest, ALinkOverTwoLinesIsFoundOnBoth) {
    // Wide enough for "click here" but not for "please" as well, so the first link continues on
    // the second line and needs a rectangle on each.
    float width = preferredTextWidth("click here", settings, fonts) + 1;
    TextLayout l = lay("<link=a>click here please</link> <link=b>next</link>", {0, 0, width, 200});
    ASSERT_EQ(l.links.size(), 2u);
    ASSERT_EQ(l.links[0].rects.size(), 2u);
    EXPECT_EQ(l.linkAt(l.links[0].rects[0].center())->identifier, "a");
    EXPECT_EQ(l.linkAt(l.links[0].rects[1].center())->identifier, "a");
    EXPECT_EQ(l.linkAt(l.links[1].rects[0].center())->identifier, "b");
}

TEST_F(TextLayoutTest, LayoutDoesNotDependOnTheRasterSize) {
    TextLayout one = lay("Sharp text");
    // This changes how finely glyphs are rasterised, while positions and sizes stay in layout
    // units; otherwise lines could break differently from one screen scale to another.
    settings.pixelsPerUnit = 2.5f;
    TextLayout sharp = lay("Sharp text");
    EXPECT_FLOAT_EQ(one.contentSize.x, sharp.contentSize.x);
    ASSERT_EQ(one.glyphs.size(), sharp.glyphs.size());
    for (std::size_t i = 0; i < one.glyphs.size(); ++i) {
        // Bitmaps differ by their pixel rounding only.
        EXPECT_NEAR(one.glyphs[i].rect.x, sharp.glyphs[i].rect.x, 1.0f);
        EXPECT_NEAR(one.glyphs[i].rect.height, sharp.glyphs[i].rect.height, 2.0f);
    }
}

TEST_F(TextLayoutTest, GlyphsComeFromTheAtlas) {
    TextLayout l = lay("Atlas");
    ASSERT_FALSE(l.glyphs.empty());
    for (const GlyphQuad& g : l.glyphs) {
        ASSERT_NE(fonts.atlas().page(g.page), nullptr);
        // Texture coordinates are fractions of the atlas page, so the right edge of a glyph may
        // not go beyond 1.
        EXPECT_GT(g.uv.width, 0);
        EXPECT_LE(g.uv.x + g.uv.width, 1);
    }
}

TEST(FontLibraryMissing, AMissingFolderLogsAndLaysOutWithoutGlyphs) {
    // A library of its own, so the failed load does not touch the shared one that the other tests
    // use.
    FontLibrary empty("no-such-font-folder");
    EXPECT_FALSE(empty.ok());
    TextSettings s;
    TextLayout l = layoutText("abc", s, {0, 0, 100, 100}, empty);
    EXPECT_TRUE(l.glyphs.empty());
    // Lines and heights must still come out usable without any face, so that a layout built around
    // the text does not collapse.
    EXPECT_EQ(l.lines.size(), 1u);
    EXPECT_GT(l.preferredHeight, 0);
}

}  // namespace
}  // namespace stagehand
