// End-to-end tests of the search: the stagehand binary run headless with the scripts
// glossary_search.txt (the glossary's field narrows the list as one types) and search.txt (the
// search screen from the main menu opens a page and a list entry at their match), then their
// scene dumps read for what a script cannot see: which entries were built, where the page and
// the entry were scrolled to. Each run is killed after 60 s at the latest (see app_run.h).
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app_run.h"

namespace stagehand {
namespace {

using nlohmann::json;

class SearchRun : public AppRun {
  protected:
    bool play(const std::string& script) {
        const AppResult r = run("--script '" STAGEHAND_E2E_SCRIPTS "/" + script + "'");
        log = r.output;
        return r.status == 0;
    }
    json dump(const std::string& name) { return readJson(name + ".json"); }
    static void collect(const json& objects, const std::string& name, std::vector<json>& found) {
        for (const json& o : objects) {
            if (o.value("name", "") == name) found.push_back(o);
            if (o.contains("children")) collect(o["children"], name, found);
        }
    }
    static std::vector<json> named(const json& dumped, const std::string& name) {
        std::vector<json> found;
        for (const json& scene : dumped["scenes"]) collect(scene["objects"], name, found);
        return found;
    }
    static std::string headingOf(const json& entry) {
        std::vector<json> texts;
        collect(entry["children"], "Heading Text", texts);
        return texts.empty() ? "" : texts[0].value("text", "");
    }
    static std::vector<std::string> headings(const json& dumped) {
        std::vector<std::string> result;
        for (const json& entry : named(dumped, "ListItem")) result.push_back(headingOf(entry));
        std::sort(result.begin(), result.end());
        return result;
    }
    static std::string lower(std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    // The headings of the glossary's entries whose heading or text holds the (ASCII) word.
    static std::vector<std::string> glossaryHolding(const std::string& word) {
        std::ifstream in(fs::path(STAGEHAND_RESOURCE_DIR) / "JSON" / "Glossary.json");
        std::vector<std::string> result;
        for (const json& e : json::parse(in)) {
            const std::string heading = e.at("heading").get<std::string>();
            if (lower(heading + " " + e.at("text").get<std::string>()).find(word) !=
                std::string::npos)
                result.push_back(heading);
        }
        std::sort(result.begin(), result.end());
        return result;
    }

    std::string log;
};

TEST_F(SearchRun, TheGlossarysFieldNarrowsTheListAsOneTypes) {
    ASSERT_TRUE(play("glossary_search.txt")) << log;
    const std::vector<std::string> withPhantom = glossaryHolding("phantom");
    ASSERT_GE(withPhantom.size(), 2u);
    // "PHANTÓM": letter case and the accent do not matter; bodies count as well as headings.
    EXPECT_EQ(headings(dump("narrowed")), withPhantom);
    EXPECT_EQ(headings(dump("cleared")).size(), glossaryHolding("").size());
}

TEST_F(SearchRun, TheSearchScreenOpensAPageAndAnEntryAtTheirMatch) {
    ASSERT_TRUE(play("search.txt")) << log;
    const std::vector<json> rows = named(dump("results"), "Result");
    ASSERT_GE(rows.size(), 1u);
    std::vector<json> snippet;
    collect(rows[0]["children"], "Snippet", snippet);
    ASSERT_EQ(snippet.size(), 1u);
    EXPECT_NE(snippet[0].value("text", "").find("broken shield"), std::string::npos);

    // The page is scrolled into its middle, where the match is, neither at the top nor the end.
    const json page = dump("page");
    const std::vector<json> views = named(page, "Scroll View");
    std::vector<json> texts;
    collect(views.at(0)["children"], "Text", texts);
    ASSERT_EQ(texts.size(), 1u);
    const json& view = views[0]["screen"];
    const json& text = texts[0]["screen"];
    const float viewTop = view["y"], viewBottom = viewTop + view["height"].get<float>();
    const float textTop = text["y"], textBottom = textTop + text["height"].get<float>();
    EXPECT_LT(textTop, viewTop - 1000) << text.dump();
    EXPECT_GT(textBottom, viewBottom + 1000) << text.dump();

    // The tip is opened and sits at the top of its list.
    const json entry = dump("entry");
    const std::vector<json> views2 = named(entry, "Scroll View");
    const float listTop = views2.at(0)["screen"]["y"];
    bool found = false;
    for (const json& item : named(entry, "ListItem")) {
        if (headingOf(item) != "Never defeat the earth") continue;
        found = true;
        std::vector<json> body;
        collect(item["children"], "Body", body);
        ASSERT_EQ(body.size(), 1u);
        EXPECT_EQ(body[0]["active"], true);
        const float top = item["screen"]["y"];
        EXPECT_NEAR(top, listTop + 12, 12) << item["screen"].dump();
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace stagehand
