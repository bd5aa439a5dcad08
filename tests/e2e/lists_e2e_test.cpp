// End-to-end tests of the list screens: the stagehand binary run headless with the scripts
// glossary.txt, tips.txt and checklist.txt (which open each screen from the main menu and check
// what shows), glossary_search.txt (the glossary's field narrows the list as one types) and
// search.txt (the search screen opens a page and an entry at their match), then their scene
// dumps read for what a script cannot see: how many entries were built, in which order, what the
// progress ring and the tick box did, and where a search result was scrolled to. Each run is killed
// after 180 s at the latest (see app_run.h).
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app_run.h"
#include "engine/render/image.h"

namespace stagehand {
namespace {

using nlohmann::json;

// The sorted headings of the glossary's entries whose heading or text holds the (ASCII) word.
std::vector<std::string> glossaryHolding(const std::string& word) {
    std::ifstream in(fs::path(STAGEHAND_RESOURCE_DIR) / "JSON" / "Glossary.json");
    std::vector<std::string> result;
    for (const json& e : json::parse(in)) {
        const std::string heading = e.at("heading").get<std::string>();
        std::string all = heading + " " + e.at("text").get<std::string>();
        for (char& c : all) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (all.find(word) != std::string::npos) result.push_back(heading);
    }
    std::sort(result.begin(), result.end());
    return result;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

class ListScreensRun : public AppRun {
  protected:
    // Runs one of the scripts; true when it finished with status 0 (its output goes to `log`).
    bool play(const std::string& script) {
        const AppResult r = run("--script '" STAGEHAND_E2E_SCRIPTS "/" + script + "'");
        log = r.output;
        return r.status == 0;
    }

    json dump(const std::string& name) { return readJson(name + ".json"); }
    // Every object of the dump with that name, depth first.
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
    // The headings of the entries built from a template, in screen order.
    static std::vector<std::string> headings(const json& dumped, const std::string& entryName) {
        std::vector<std::string> result;
        for (const json& entry : named(dumped, entryName)) {
            std::vector<json> texts;
            collect(entry["children"], "Heading Text", texts);
            result.push_back(texts.empty() ? "" : texts[0].value("text", ""));
        }
        return result;
    }
    // The headings of a list resource, in the order of its file.
    static std::vector<std::string> fileHeadings(const std::string& resource) {
        std::ifstream in(fs::path(STAGEHAND_RESOURCE_DIR) / "JSON" / (resource + ".json"));
        std::vector<std::string> result;
        for (const json& e : json::parse(in)) result.push_back(e.at("heading").get<std::string>());
        return result;
    }
    void expectScreenshot(const std::string& name) const {
        std::string error;
        const auto shot = Image::loadPng(out / (name + ".png"), &error);
        ASSERT_TRUE(shot) << error;
        EXPECT_EQ(shot->width(), 540);
        EXPECT_EQ(shot->height(), 960);
    }

    std::string log;
};

TEST_F(ListScreensRun, TheGlossaryFillsOpensATermFiltersByALetterAndGoesBack) {
    ASSERT_TRUE(play("glossary.txt")) << log;
    const std::vector<std::string> file = fileHeadings("Glossary");
    const json filledDump = dump("filled");
    const std::vector<std::string> filled = headings(filledDump, "ListItem");
    // "All" (the filter A), and greyed letters where no heading holds the letter.
    EXPECT_NE(named(filledDump, "Letter A").at(0).dump().find("\"text\":\"All\""),
              std::string::npos);
    EXPECT_EQ(named(filledDump, "Letter J").at(0)["interactable"], false);
    EXPECT_EQ(named(filledDump, "Letter P").at(0)["interactable"], true);
    EXPECT_EQ(filled.size(), file.size());
    EXPECT_TRUE(std::is_permutation(filled.begin(), filled.end(), file.begin(), file.end()));

    std::vector<std::string> withP;
    for (const std::string& h : file)
        if (h.find('P') != std::string::npos) withP.push_back(h);
    const std::vector<std::string> letter = headings(dump("letter"), "ListItem");
    EXPECT_EQ(letter.size(), withP.size());
    EXPECT_TRUE(std::is_permutation(letter.begin(), letter.end(), withP.begin(), withP.end()));
    expectScreenshot("glossary");
}

TEST_F(ListScreensRun, TheTipsLoadBehindTheProgressRing) {
    ASSERT_TRUE(play("tips.txt")) << log;
    const json ring = dump("ring");
    ASSERT_EQ(ring["scenes"][0]["name"], "Main");
    const std::vector<json> rings = named(ring, "ProgressPrefabs/ProgressCircle");
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0]["active"], true);
    std::vector<json> caption;
    collect(rings[0]["children"], "Loading", caption);
    ASSERT_EQ(caption.size(), 1u);
    EXPECT_EQ(caption[0]["text"], "Loading\u2026");
    EXPECT_EQ(headings(dump("tips"), "ListItem").size(), fileHeadings("Tips").size());
    expectScreenshot("tips");
}

TEST_F(ListScreensRun, TheChecklistKeepsTheOrderOfItsFileAndItsTicksCanBeSet) {
    ASSERT_TRUE(play("checklist.txt")) << log;
    EXPECT_EQ(headings(dump("steps"), "ChecklistItem"), fileHeadings("SoundCheckList"));
    const json ticked = dump("ticked");
    const std::vector<json> marks = named(ticked, "Mark");
    ASSERT_GE(marks.size(), 2u);
    EXPECT_EQ(marks[0]["active"], true);   // the first step's tick
    EXPECT_EQ(marks[1]["active"], false);  // the second step's
    expectScreenshot("checklist");

    // The tick is kept over a restart until the soundcheck is reset (after a confirmation).
    const AppResult again = runScript(R"(wait 1s
tap "Soundcheck"
wait 2s
dump kept
tap "Reset"
wait 0.3s
tap "Yes"
wait 0.3s
dump cleared
tap "Back"
wait 1s
tap "Soundcheck"
wait 2s
dump reopened
)");
    ASSERT_EQ(again.status, 0) << again.output;
    auto firstTick = [&](const char* name) { return named(dump(name), "Mark").at(0)["active"]; };
    EXPECT_EQ(firstTick("kept"), true);
    EXPECT_EQ(firstTick("cleared"), false);
    EXPECT_EQ(firstTick("reopened"), false);
}

TEST_F(ListScreensRun, TheGlossarysFieldNarrowsTheListAsOneTypes) {
    ASSERT_TRUE(play("glossary_search.txt")) << log;
    const std::vector<std::string> withPhantom = glossaryHolding("phantom");
    ASSERT_GE(withPhantom.size(), 2u);
    // "PHANTÓM": letter case and the accent do not matter; bodies count as well as headings.
    EXPECT_EQ(sorted(headings(dump("narrowed"), "ListItem")), withPhantom);
    EXPECT_EQ(headings(dump("cleared"), "ListItem").size(), glossaryHolding("").size());
}

TEST_F(ListScreensRun, TheSearchScreenOpensAPageAndAnEntryAtTheirMatch) {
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
        std::vector<json> heading;
        collect(item["children"], "Heading Text", heading);
        if (heading.empty() || heading[0].value("text", "") != "Never defeat the earth") continue;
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
