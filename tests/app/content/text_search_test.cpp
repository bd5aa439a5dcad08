// Tests of the reference search: case- and accent-insensitive matching with match ranges in
// the original UTF-8 text, snippets around a match, and the search across a set of lists and
// pages (one unreadable).
#include "app/content/text_search.h"

#include <gtest/gtest.h>

#include "app/content/reference_search.h"
#include "engine/core/log.h"
#include "engine/render/text/utf8.h"
#include "temp_folder.h"

namespace stagehand {
namespace {

using testing::ResourceRoot;
using testing::TempFolder;

TEST(TextSearch, MatchesIgnoreCaseAndAccentsAndGiveTheOriginalBytes) {
    struct Case {
        const char* text;
        const char* query;
        std::optional<TextMatch> match;
    };
    const Case cases[] = {
        {"Das Mikrofon", "MIKROFON", TextMatch{4, 12}},
        {"DAS MIKROFON", "mikrofon", TextMatch{4, 12}},
        {"un caf\xC3\xA9 noir", "cafe", TextMatch{3, 8}},          // é precomposed, 2 bytes
        {"un cafe\xCC\x81 noir", "caf\xC3\xA9", TextMatch{3, 9}},  // e + combining acute
        {"CAF\xC3\x89", "caf\xC3\xA9", TextMatch{0, 5}},           // É against é
        {"Stra\xC3\x9F"
         "e",
         "STRASSE", TextMatch{0, 7}},  // ß folds to ss
        {"\xC3\x85ngstr\xC3\xB6m", "angstrom", TextMatch{0, 10}},
        {"phantom\n  power", "phantom power", TextMatch{0, 15}},  // white space runs are one
        {"  mic  ", " mic ", TextMatch{2, 5}},                    // the query's outer spaces
        {"Mikrofon", "Mikrofone", std::nullopt},
        {"Mikrofon", "   ", std::nullopt},
        {"", "a", std::nullopt},
        {"bad \xFF byte then word", "word", TextMatch{16, 20}},
    };
    for (const Case& c : cases) {
        const auto found = SearchableText(c.text).find(SearchableText(c.query));
        EXPECT_EQ(found, c.match) << "'" << c.text << "' for '" << c.query << "'";
    }
}

TEST(TextSearch, FindAllStepsPastEachMatchUpToTheLimit) {
    const SearchableText text("Gain, GAIN and g\xC3\xA1in; again");
    const SearchableText query("gain");
    const std::vector<TextMatch> all = text.findAll(query, 10);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], (TextMatch{0, 4}));
    EXPECT_EQ(all[1], (TextMatch{6, 10}));
    EXPECT_EQ(all[2], (TextMatch{15, 20}));
    EXPECT_EQ(all[3], (TextMatch{23, 27}));
    EXPECT_EQ(text.findAll(query, 2).size(), 2u);
    EXPECT_EQ(text.find(query, 7), (TextMatch{15, 20}));
    EXPECT_EQ(codePointCount(text.original(), 23), 22u);  // á is one code point
}

TEST(TextSearch, AListEntryMatchesOnItsShownHeadingOrText) {
    const ListItem item("<b>Phantom</b> power", "Needs <color=#ff0000>48 V</color>.");
    EXPECT_TRUE(listItemMatches(item, SearchableText("phantom power")));
    EXPECT_TRUE(listItemMatches(item, SearchableText("48 v")));
    EXPECT_FALSE(listItemMatches(item, SearchableText("color")));  // markup is not text
    EXPECT_TRUE(listItemMatches(item, SearchableText("")));
}

TEST(TextSearch, SnippetsCutAtWordsAndMarkWhereTheTextGoesOn) {
    const std::string text = "one two three four five six seven eight nine ten";
    const auto m = SearchableText(text).find(SearchableText("five"));
    ASSERT_TRUE(m);
    SearchResult r;
    snippetAround(text, *m, 8, r);
    EXPECT_EQ(r.before,
              "\xE2\x80\xA6"
              "four ");
    EXPECT_EQ(r.match, "five");
    EXPECT_EQ(r.after, " six\xE2\x80\xA6");
    // Line breaks read as spaces, and nothing that could open a tag is left.
    snippetAround("a<b\nc", TextMatch{2, 3}, 10, r);
    EXPECT_EQ(r.before, "a\xE2\x80\xB9");
    EXPECT_EQ(r.match, "b");
    EXPECT_EQ(r.after, " c");
}

class ReferenceSearchTest : public ::testing::Test {
  protected:
    ReferenceSearchTest() {
        root.write("JSON/Glossary.json",
                   R"([{"heading":"Caf\u00e9 sound","text":"What a bar sounds like."},
                       {"heading":"Gain","text":"The level at the caf\u00e9's preamp."}])");
        root.write("JSON/Tips.json", "not json");
        root.write("Text/RepairGuide.txt", "<b>Cafe</b> gigs\nA cafe, then another CAFE.\n");
        // The checklist and the other pages are missing.
    }
    TempFolder root{"search"};
    ResourceRoot useRoot{root.path()};
};

TEST_F(ReferenceSearchTest, ResultsNameTheScreenTheEntryAndThePlaceOfTheMatch) {
    LogCapture log;
    const ReferenceSearch search;
    EXPECT_TRUE(log.contains("Error Reading: JSON/SoundCheckList"));
    const std::vector<SearchResult> results = search.find("CAFE", 50);
    ASSERT_EQ(results.size(), 5u);
    EXPECT_STREQ(results[0].source->state, "Glossary");
    EXPECT_EQ(results[0].heading, "Caf\xC3\xA9 sound");
    EXPECT_EQ(results[0].title, "Glossary \xC2\xB7 Caf\xC3\xA9 sound");
    EXPECT_EQ(results[0].match, "");  // in the heading: the snippet is the text's start
    EXPECT_EQ(results[0].after, "What a bar sounds like.");
    EXPECT_EQ(results[1].heading, "Gain");
    EXPECT_EQ(results[1].match, "caf\xC3\xA9");
    // The page: three matches, placed in code points of the shown text (markup removed).
    for (std::size_t i = 2; i < 5; ++i) {
        EXPECT_STREQ(results[i].source->state, "RepairGuide");
        EXPECT_EQ(results[i].title, "Repair Guide");
    }
    EXPECT_EQ(results[2].character, 0u);
    EXPECT_EQ(results[3].character, 12u);
    EXPECT_EQ(results[4].match, "CAFE");
    EXPECT_EQ(search.find("cafe", 2).size(), 2u);
    EXPECT_TRUE(search.find("  ", 50).empty());
    EXPECT_TRUE(search.find("nowhere", 50).empty());
}

}  // namespace
}  // namespace stagehand
