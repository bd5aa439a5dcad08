// Tests of rich-text markup: styles, colours, sizes, links, line breaks and malformed markup that
// must show as written.
#include "engine/render/text/rich_text.h"

#include <gtest/gtest.h>

namespace stagehand {
namespace {

// Widens byte by byte, so it is right for ASCII only; a UTF-8 sequence would become several
// characters.
std::u32string u32(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(RichText, StylesApplyBetweenTheirTagsInAnyLetterCase) {
    RichText t = parseRichText("a<b>bold</b> <I>it<u>both</u></I><B>caps</B>");
    // The runs are "a", "bold", the space, "it", "both" and "caps": a new run starts wherever the
    // style changes.
    ASSERT_EQ(t.runs.size(), 6u);
    EXPECT_EQ(t.runs[0].text, U"a");
    EXPECT_TRUE(t.runs[1].bold);
    EXPECT_EQ(t.runs[1].text, U"bold");
    EXPECT_FALSE(t.runs[2].bold);
    EXPECT_TRUE(t.runs[3].italic);
    // The inner tag adds to the outer one instead of replacing it.
    EXPECT_TRUE(t.runs[4].italic && t.runs[4].underline);
    EXPECT_EQ(t.runs[4].text, U"both");
    EXPECT_TRUE(t.runs[5].bold);
}

TEST(RichText, ColoursSizesAndLinksNestAndClose) {
    RichText t = parseRichText(
        "<color=#ff0000>r<color=#00ff0080>g</color>r</color><size=30>big</size>"
        "<link=\"https://example.org/a?b=C\">go</link><link=plain>x</link>");
    // The runs are "r", "g", "r", "big", "go" and "x".
    ASSERT_EQ(t.runs.size(), 6u);
    EXPECT_EQ(t.runs[0].color, (Color{1, 0, 0, 1}));
    ASSERT_TRUE(t.runs[1].color);
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502, not exactly
    // one half.
    EXPECT_NEAR(t.runs[1].color->a, 128.0f / 255, 1e-6);
    // Closing the inner colour brings back the outer one, so open colours behave as a stack.
    EXPECT_EQ(t.runs[2].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(t.runs[3].size, 30.0f);
    // A run outside colour tags holds no colour at all, which leaves the choice to whoever draws
    // the text.
    EXPECT_FALSE(t.runs[3].color);
    ASSERT_EQ(t.links.size(), 2u);
    EXPECT_EQ(t.links[0], "https://example.org/a?b=C");  // letter case kept
    // A run refers to its link by index into the list of links, counted from 0 in order of
    // appearance.
    EXPECT_EQ(t.runs[4].link, 0);
    EXPECT_EQ(t.runs[5].link, 1);
    EXPECT_EQ(t.links[1], "plain");
}

TEST(RichText, NamedColoursAndHexForms) {
    struct Case {
        const char* value;
        std::optional<Color> expected;
    };
    // Hex colours need six digits, or eight with alpha; three or five are refused. Names match in
    // any letter case, and an unknown name gives no value instead of a default colour.
    const Case cases[] = {{"red", Color{1, 0, 0, 1}},
                          {"WHITE", Color{1, 1, 1, 1}},
                          {"#000000", Color{0, 0, 0, 1}},
                          {"#FFFFFF00", Color{1, 1, 1, 0}},
                          {"#fff", std::nullopt},
                          {"#12345", std::nullopt},
                          {"#gg0000", std::nullopt},
                          {"chartreuse", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(parseColor(c.value), c.expected);
    }
    EXPECT_TRUE(parseRichText("<color=orange>o</color>").runs[0].color.has_value());
    // Quotes around a tag's value are optional.
    EXPECT_TRUE(parseRichText("<color=\"blue\">o</color>").runs[0].color.has_value());
}

TEST(RichText, LineBreaksFromLineFeedsAndBreakTags) {
    EXPECT_EQ(visibleText("one<br>two\nthree"), "one\ntwo\nthree");
}

TEST(RichText, MalformedMarkupShowsAsWritten) {
    // Each text must come back unchanged, so a refused opening tag also leaves its closing tag
    // visible, as that has nothing to close.
    const char* cases[] = {
        "<color=#zz0000>x</color>",  // unreadable colour; its close has nothing to close
        "a < b > c",                 // not a tag
        "</i>closed before opening",
        "<link=\"unclosed>y</link>",  // quote never closed
        "<size=abc>n</size>",
        "<size=-4>n</size>",
        "<b=1>x",  // bold takes no value
        "<unknown>x</unknown>",
        "trailing <",
        "<b",
        "<>",
        "<color=#ff0000\n>x",  // a tag does not span lines
        "<\xC3\xA9>",          // not ASCII
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        EXPECT_EQ(visibleText(c), c);
    }
}

TEST(RichText, ValidTagsAroundMalformedOnesStillApply) {
    // The first "<" starts no valid tag and becomes text, and reading goes on at the next
    // character, where "<b>" is valid. The second ">" then falls inside the bold part, giving the
    // runs "<" and ">x".
    RichText t = parseRichText("<<b>>x</b>");
    EXPECT_EQ(visibleText("<<b>>x</b>"), "<>x");
    ASSERT_EQ(t.runs.size(), 2u);
    EXPECT_FALSE(t.runs[0].bold);
    EXPECT_TRUE(t.runs[1].bold);
    EXPECT_EQ(t.runs[1].text, U">x");
}

TEST(RichText, UnclosedTagsLastToTheEnd) {
    RichText t = parseRichText("<b>bold <color=red>red");
    // Neither tag is closed, so the last run carries both styles.
    EXPECT_TRUE(t.runs.back().bold);
    EXPECT_EQ(t.runs.back().color, (Color{1, 0, 0, 1}));
}

TEST(RichText, WithoutMarkupTagsAreText) {
    // With false as second argument the markup is not read, and even valid tags stay visible.
    EXPECT_EQ(visibleText("<b>x</b>", false), "<b>x</b>");
}

TEST(RichText, Utf8IsDecodedAndBrokenBytesBecomeReplacementCharacters) {
    // C3 A9 is a complete sequence for U+00E9. The second C3 is followed by a space, so it alone
    // turns into U+FFFD and the space survives. E2 82 AC is U+20AC, and FF can never occur in
    // UTF-8.
    RichText t = parseRichText("d\xC3\xA9j\xC3 \xE2\x82\xAC\xFF");
    ASSERT_EQ(t.runs.size(), 1u);
    EXPECT_EQ(t.runs[0].text, (std::u32string{U'd', 0xE9, U'j', 0xFFFD, U' ', 0x20AC, 0xFFFD}));
    EXPECT_EQ(u32("ab"), U"ab");
}

}  // namespace
}  // namespace stagehand
