// Tests of the list screen's search: the words narrow the list on top of the letter filter,
// whichever came first, and an empty result shows the notice.
#include <gtest/gtest.h>

#include "app/content/open_at_search_target.h"
#include "list_screen_fixture.h"

namespace stagehand {
namespace {

using testing::ListScreenTest;

class ListSearch : public ListScreenTest {};

TEST_F(ListSearch, WordsNarrowTheListOnTopOfTheLetterFilter) {
    write("Words", R"([{"heading":"Condenser mic","text":"Needs PHANTOM power."},
                      {"heading":"Phantom power","text":"48 V."},
                      {"heading":"Dynamic mic","text":"No power needed."},
                      {"heading":"Caf\u00e9 gig","text":"Small."}])");
    PopulateScrollList& list = open("Words");
    SceneObject& notice = world.scenes().loaded(0).createRoot("Notice");
    list.emptyNotice = &notice;
    fill(list);
    ASSERT_EQ(entries(list).size(), 4u);

    list.search("phantom");
    fill(list);
    EXPECT_EQ(headings(list), (std::vector<std::string>{"Condenser mic", "Phantom power"}));
    list.PopulateList("P");  // the letter filter still holds, and the words stay
    fill(list);
    EXPECT_EQ(headings(list), (std::vector<std::string>{"Phantom power"}));
    list.PopulateList("A");
    list.search("CAFE");
    fill(list);
    EXPECT_EQ(headings(list), (std::vector<std::string>{"Caf\xC3\xA9 gig"}));
    EXPECT_FALSE(notice.activeSelf());
    list.search("nothing like it");
    fill(list);
    EXPECT_TRUE(entries(list).empty());
    EXPECT_TRUE(notice.activeSelf());
    list.search("");
    fill(list);
    EXPECT_EQ(entries(list).size(), 4u);
}

TEST_F(ListSearch, WordsTypedWhileALetterFilterIsOnKeepTheFilter) {
    write("Words", R"([{"heading":"Condenser mic","text":"Needs PHANTOM power."},
                      {"heading":"Phantom power","text":"48 V."},
                      {"heading":"Dynamic mic","text":"No power needed."}])");
    PopulateScrollList& list = open("Words");
    fill(list);
    list.PopulateList("P");
    fill(list);
    ASSERT_EQ(headings(list), (std::vector<std::string>{"Phantom power"}));
    // Every entry holds "power"; only one heading holds the letter.
    list.search("power");
    fill(list);
    EXPECT_EQ(headings(list), (std::vector<std::string>{"Phantom power"}));
    list.search("");
    fill(list);
    EXPECT_EQ(headings(list), (std::vector<std::string>{"Phantom power"})) << "the letter stays";
}

}  // namespace
}  // namespace stagehand
