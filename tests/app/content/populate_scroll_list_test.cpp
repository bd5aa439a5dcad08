// The list screen's fill: one entry per frame in order, sorting, the filter rules, and what a
// missing, empty, malformed or wrongly shaped list does.
#include "app/content/populate_scroll_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/content/list_order.h"
#include "app/content/list_reader.h"
#include "list_screen_fixture.h"
#include "shared_fixtures.h"

namespace stagehand {
namespace {

using Strings = std::vector<std::string>;

class PopulateScrollListTest : public testing::ListScreenTest {
  protected:
    void SetUp() override {
        ListScreenTest::SetUp();
        setCollationLocale("en_US");
    }
    void TearDown() override {
        setCollationLocale("");
        ListScreenTest::TearDown();
    }
};

TEST_F(PopulateScrollListTest, TheFillBuildsOneEntryPerFrameInOrder) {
    write("Five", listOf({"Gate", "DI box", "Fader", "Aux send", "Phantom power"}));
    PopulateScrollList& list = open("Five");
    std::vector<std::size_t> counts;
    for (int frame = 0; frame < 12; ++frame) {
        steps(1);
        counts.push_back(entries(list).size());
    }
    // Nothing in the first frame (the list is read and sorted), then one more entry each frame.
    ASSERT_EQ(counts.front(), 0u);
    const auto first = std::find(counts.begin(), counts.end(), 1u);
    ASSERT_NE(first, counts.end());
    for (std::size_t n = 1; n <= 5; ++n)
        EXPECT_EQ(*(first + static_cast<std::ptrdiff_t>(n - 1)), n);
    EXPECT_EQ(counts.back(), 5u);
    EXPECT_FALSE(list.filling());

    EXPECT_EQ(headings(list), (Strings{"Aux send", "DI box", "Fader", "Gate", "Phantom power"}));
    const std::vector<SceneObject*> built = entries(list);
    EXPECT_EQ(list.newAi.get(), built.back());
    const auto& labels = *built[1]->find<AccordianItemVO>();
    EXPECT_EQ(labels.text->text, "About DI box");
    const Accordion& accordion = *built[1]->findInChildren<Accordion>(true);
    EXPECT_FALSE(accordion.isOn());
    EXPECT_TRUE(accordion.interactable);
    EXPECT_FALSE(accordion.body()->activeSelf());
}

TEST_F(PopulateScrollListTest, HeadingsSortByTheLocalesCollationAndSortOffKeepsTheFileOrder) {
    const Strings file = {"cherry", "Équaliser", "Banana", "delay",
                          "apple",  "banana",    "Éclat",  "Echo"};
    write("Mixed", listOf(file));
    PopulateScrollList& sorted = open("Mixed");
    fill(sorted);
    EXPECT_EQ(headings(sorted), (Strings{"apple", "banana", "Banana", "cherry", "delay", "Echo",
                                         "Éclat", "Équaliser"}));

    PopulateScrollList& unsorted = open("Mixed", false);
    fill(unsorted);
    EXPECT_EQ(headings(unsorted), file);
}

TEST_F(PopulateScrollListTest, FilterTable) {
    write("Terms", listOf({"Phantom power", "Gain", "DI box", "Polarity", "Aux send", "SPL"}));
    struct Case {
        const char* filter;
        Strings shown;
    };
    for (const Case& c : {
             Case{"", {"Aux send", "DI box", "Gain", "Phantom power", "Polarity", "SPL"}},
             Case{"A", {"Aux send", "DI box", "Gain", "Phantom power", "Polarity", "SPL"}},
             Case{"P", {"Phantom power", "Polarity", "SPL"}},
             Case{"G", {"Gain"}},
             Case{"box", {"DI box"}},
             Case{"Box", {}},
             Case{"o", {"DI box", "Phantom power", "Polarity"}},
         }) {
        PopulateScrollList& list = open("Terms");
        SceneObject& notice = world.createObject("No Entries");
        list.emptyNotice = &notice;
        fill(list);
        list.PopulateList(c.filter);
        EXPECT_FALSE(notice.activeSelf());  // hidden while a fill runs
        fill(list);
        EXPECT_EQ(headings(list), c.shown) << "filter \"" << c.filter << "\"";
        EXPECT_EQ(notice.activeSelf(), c.shown.empty()) << "filter \"" << c.filter << "\"";
    }
}

TEST_F(PopulateScrollListTest, TheSameFilterTwiceRebuildsNothingButTheEmptyFilterRebuildsEachTime) {
    write("Terms", listOf({"Phantom power", "Gain", "Polarity"}));
    PopulateScrollList& list = open("Terms");
    fill(list);

    list.PopulateList("P");
    fill(list);
    const std::vector<SceneObject*> before = entries(list);
    ASSERT_EQ(before.size(), 2u);
    list.PopulateList("P");
    EXPECT_FALSE(list.filling());
    fill(list);
    EXPECT_EQ(entries(list), before);

    for (int round = 0; round < 2; ++round) {
        std::vector<HandleId> old;
        for (SceneObject* e : entries(list)) old.push_back(e->handle());
        list.PopulateList("");
        EXPECT_TRUE(entries(list).empty()) << "round " << round;
        fill(list);
        ASSERT_EQ(entries(list).size(), 3u) << "round " << round;
        for (SceneObject* e : entries(list))
            EXPECT_EQ(std::find(old.begin(), old.end(), e->handle()), old.end()) << round;
    }
}

TEST_F(PopulateScrollListTest, ANewFillAbandonsTheOneStillRunning) {
    write("Terms", listOf({"Aux send", "Gain", "Phantom power", "Polarity", "SPL", "Threshold"}));
    PopulateScrollList& list = open("Terms");
    steps(3);
    ASSERT_TRUE(list.filling());
    list.PopulateList("P");
    fill(list);
    EXPECT_EQ(headings(list), (Strings{"Phantom power", "Polarity", "SPL"}));
}

TEST_F(PopulateScrollListTest, TheTextIsReadOncePerVisit) {
    write("Terms", listOf({"Gain", "Polarity"}));
    PopulateScrollList& list = open("Terms");
    fill(list);
    std::filesystem::remove(root / "JSON" / "Terms.json");
    list.PopulateList("G");
    fill(list);
    EXPECT_EQ(headings(list), (Strings{"Gain"}));
    EXPECT_FALSE(logs.contains("Error Reading"));
}

TEST_F(PopulateScrollListTest, AnEmptyArrayIsAnEmptyListWithoutComplaint) {
    write("Empty", "[]");
    PopulateScrollList& list = open("Empty");
    fill(list);
    EXPECT_TRUE(entries(list).empty());
    EXPECT_EQ(logs.count(LogLevel::Warning) + logs.count(LogLevel::Error), 0u);
}

TEST_F(PopulateScrollListTest, AMissingResourceLeavesTheListEmptyAndLogsWhereItLooked) {
    PopulateScrollList& list = open("Missing");
    fill(list);
    EXPECT_TRUE(entries(list).empty());
    EXPECT_FALSE(list.filling());
    ASSERT_EQ(logs.count("Error Reading: JSON/Missing"), 1u);
    for (const LogRecord& r : logs.records())
        if (r.message.find("Error Reading: ") != std::string::npos) {
            // The failure's description, then the words and the path, nothing after.
            EXPECT_GT(r.message.find("Error Reading: "), 0u);
            EXPECT_TRUE(r.message.ends_with("Error Reading: JSON/Missing")) << r.message;
        }
}

TEST_F(PopulateScrollListTest, MalformedOrWronglyShapedJsonLogsAndLeavesTheListEmpty) {
    for (const char* text : {"[{\"heading\":\"Gain\"", "{\"heading\":\"Gain\",\"text\":\"x\"}",
                             "[\"Gain\", \"Trim\"]", "[{\"heading\":3,\"text\":\"x\"}]",
                             "[{\"heading\":\"Gain\"}, 7]", "\xff\xfe[]", "null"}) {
        logs.clear();
        write("Bad", text);
        PopulateScrollList& list = open("Bad");
        fill(list);
        EXPECT_TRUE(entries(list).empty()) << text;
        EXPECT_EQ(logs.count("Error Reading: JSON/Bad"), 1u) << text;
    }
}

TEST_F(PopulateScrollListTest, BoldHeadingsAreWrappedInBoldMarkup) {
    write("One", listOf({"Gain"}));
    Settings::boldHeading = true;
    PopulateScrollList& list = open("One");
    fill(list);
    EXPECT_EQ(headings(list), (Strings{"<B>Gain</B>"}));
}

TEST_F(PopulateScrollListTest, TheListKindPicksTheTemplateAndTheRecordSetsTheSwitch) {
    write("Steps", listOf({"Check the power", "Ring out"}));
    Settings::listType = "checklist";
    Settings::isOn = true;
    Settings::interactable = false;
    PopulateScrollList& list = open("Steps", false);
    fill(list);
    const std::vector<SceneObject*> built = entries(list);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0]->name(), "ChecklistItem");
    EXPECT_NE(built[0]->findDescendant("ChecklistItem Heading"), nullptr);
    const Accordion& accordion = *built[0]->findInChildren<Accordion>(true);
    EXPECT_TRUE(accordion.isOn());
    EXPECT_FALSE(accordion.interactable);
    EXPECT_TRUE(accordion.body()->activeSelf());
}

TEST_F(PopulateScrollListTest, AnUnknownListKindBuildsNothingAndSaysSo) {
    write("Terms", listOf({"Gain"}));
    Settings::listType = "grid";
    PopulateScrollList& list = open("Terms");
    fill(list);
    EXPECT_TRUE(entries(list).empty());
    EXPECT_TRUE(logs.contains("No entry template for the list kind 'grid'"));
}

TEST_F(PopulateScrollListTest, SampleEntriesOfTheScreensDesignAreRemovedAtStart) {
    write("Terms", listOf({"Gain"}));
    Settings::url = "JSON/Terms";
    world.scenes().add("designed", [this](Scene& s) {
        SceneObject& content = s.createRoot("Content");
        content.add<UiRect>();
        content.createChild("ListItem").add<UiRect>();
        content.createChild("ChecklistItem").add<UiRect>();
        auto& list = s.createRoot("List").add<PopulateScrollList>();
        list.listItemPrefab = world.templates().object("ListItem");
        list.contentPanel = content.find<UiRect>();
    });
    world.scenes().loadNow("designed");
    PopulateScrollList& list = *world.findComponent<PopulateScrollList>();
    fill(list);
    EXPECT_EQ(headings(list), (Strings{"Gain"}));
}

// Every file of the public JSON parsing test suite as a list resource: no crash, no sanitizer
// report, entries only from arrays of objects (the suite's are empty ones), and a log line for
// every file that is not one.
TEST_F(PopulateScrollListTest, JsonTestSuiteFilesAsListResources) {
    const std::filesystem::path dir =
        std::filesystem::path(STAGEHAND_FIXTURE_DIR) / "json-test-suite" / "test_parsing";
    STAGEHAND_REQUIRE_FIXTURES(dir);
    log::setConsoleEnabled(false);  // some three hundred expected complaints
    int files = 0, lists = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(file.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        write("Suite", text);
        logs.clear();
        PopulateScrollList& list = open("Suite");
        fill(list);
        const std::string name = file.path().filename().string();
        const std::size_t built = entries(list).size();
        const ListReadResult parsed = readListItems(text);
        if (parsed.ok()) ++lists;
        EXPECT_EQ(built, parsed.ok() ? parsed.items.size() : 0u) << name;
        // An empty file is an empty text: the list stays empty without a fill to fail.
        if (!parsed.ok() && !text.empty()) {
            EXPECT_TRUE(logs.contains("Error Reading: JSON/Suite")) << name;
        }
        ++files;
    }
    EXPECT_EQ(files, 318);
    EXPECT_GT(lists, 0);
    log::setConsoleEnabled(true);
}

}  // namespace
}  // namespace stagehand
