// Tests of culling in long scroll lists: what is drawn and touched leaves out the entries out of
// view but never one that shows, scripts still see every entry, and the frame's layout keeps the
// entries far out of view as they were without letting a change to them go unseen for long.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/ui/layout/layout_pass.h"
#include "engine/ui/ui_element.h"
#include "list_test_screen.h"

namespace stagehand {
namespace {

using testing::ListTestScreen;
using testing::UiTestWorld;

// Compares culled results with complete ones on a scrolling list of 200 entries. World steps run
// the everyday layout, which refreshes entries far from view only a few at a time, while calling
// layout on the UI directly lays out the whole list and serves as the reference. Tests scroll or
// change the list, step long enough for the change to arrive, and then compare. Element lists are
// gathered with and without culling in the same way.
constexpr int kEntries = 200;

// Decides visibility without using the culling code, so it can judge it. The element's bounds are
// cut to the screen and then to its clip, and some area must remain: one that only touches an edge
// doesn't count as showing.
bool shows(const UiElement& e, Vec2 screen) {
    if (e.opacity <= 0) return false;
    Rect r = intersect(screenBounds(*e.rect, e.space), {0, 0, screen.x, screen.y});
    if (e.clip) r = intersect(r, *e.clip);
    return r.width > 0 && r.height > 0;
}

std::vector<UiElement> collect(const World& world, bool cull) {
    std::vector<UiElement> out;
    collectUiElements(findUiRoots(world), UiSystem::screenSize(world), out, cull);
    return out;
}

class ListCulling : public ::testing::Test {
  protected:
    // Each test gets a fresh list, as the tests change it. The world is declared before the list,
    // so it outlives the list's pointers into it.
    void SetUp() override { list.build(w, kEntries); }
    UiTestWorld w;
    ListTestScreen list;
};

TEST_F(ListCulling, DrawingLeavesOutTheEntriesOutOfViewAndKeepsEveryOneThatShows) {
    const Vec2 screen = UiSystem::screenSize(w.world);
    // 1 is the top of the list and 0 its end, so both ends and places between them are covered.
    for (float position : {1.0f, 0.5f, 0.0f, 0.9731f}) {
        SCOPED_TRACE(position);
        list.view->setNormalizedPosition({0, position});
        w.step(2);
        const std::vector<UiElement> all = collect(w.world, false);
        const std::vector<UiElement> drawn = collect(w.world, true);
        std::size_t showing = 0;
        for (const UiElement& e : all) {
            if (!shows(e, screen)) continue;
            ++showing;
            // The two lists are gathered separately and differ in length, so elements are matched
            // by their rectangle's address, not by index.
            const bool kept = std::any_of(drawn.begin(), drawn.end(),
                                          [&](const UiElement& d) { return d.rect == e.rect; });
            EXPECT_TRUE(kept) << e.rect->object().name() << " shows but was culled";
        }
        // Without this the loop would also pass if nothing showed at all. The limit below is loose
        // because culling may keep some entries just outside the view.
        EXPECT_GT(showing, 6u);
        EXPECT_LT(drawn.size(), all.size() / 5);
    }
}

TEST_F(ListCulling, ScriptsStillSeeEveryEntryWhereverItIs) {
    list.view->setNormalizedPosition({0, 0.5f});
    w.step(2);
    std::size_t headings = 0;
    for (const UiElement& e : w.ui->elements(w.world))
        if (e.label && e.label->text.rfind("Term ", 0) == 0) ++headings;
    EXPECT_EQ(headings, static_cast<std::size_t>(kEntries));
    // An entry far below the view is where a full layout puts it.
    const Vec3 before = list.entries[150]->worldPosition();
    w.ui->layout(w.world);
    const Vec3 after = list.entries[150]->worldPosition();
    EXPECT_FLOAT_EQ(before.y, after.y);
}

TEST_F(ListCulling, AChangeToAnEntryOutOfViewReachesTheLayoutWithinItsTurn) {
    w.step(2);
    UiRect& entry = *list.entries[180]->find<UiRect>();
    const float contentBefore = list.content->height();
    const float entryBefore = entry.height();
    // Only the text is set; the layout gets no other notice and has to find the change when it
    // next refreshes this entry.
    list.headings[180]->text =
        "A heading long enough to wrap over several lines of the entry, "
        "and then a few more words for good measure";
    // The number of passes until each far entry has been refreshed once. The division rounds down,
    // so the 1 covers a remainder: at a rate of 16, for example, 200 entries would take 12 + 1 =
    // 13 passes.
    const int turn = kEntries / static_cast<int>(LayoutPass::kRefreshedPerPass) + 1;
    w.step(turn);
    EXPECT_GT(entry.height(), entryBefore + 40);
    // The content must grow by just as much as the entry, so the entry's new height has also
    // reached the column.
    EXPECT_FLOAT_EQ(list.content->height() - contentBefore, entry.height() - entryBefore);
}

TEST_F(ListCulling, AnEntryOpenedOutOfViewIsLaidOutInFullOnceItNearsTheView) {
    w.step(2);
    SceneObject& body = *list.entries[120]->findChild("Body");
    body.setActive(true);
    // Entry 120 of 200 lies 0.6 of the way down, a position of 0.4. The single step that follows
    // is less than a full turn, so coming near the view has to trigger the layout by itself.
    list.view->setNormalizedPosition({0, 1 - 120.0f / kEntries});
    w.step();
    // Shown now: laid out as a full layout would.
    const float height = list.entries[120]->find<UiRect>()->height();
    const Vec3 bodyAt = body.worldPosition();
    w.ui->layout(w.world);
    EXPECT_FLOAT_EQ(list.entries[120]->find<UiRect>()->height(), height);
    EXPECT_FLOAT_EQ(body.worldPosition().y, bodyAt.y);
    // Rules out that both layouts agree on the height of a closed entry.
    EXPECT_GT(height, 200);
}

// Each entry's place and height as the last layout left them, then after a full layout: equal.
void expectAsAFullLayout(UiTestWorld& w, const UiRect& content) {
    // Holds local y and height in one Vec2. The values have to be copied out before the full
    // layout, which overwrites them. Inactive entries and those without a rectangle are skipped,
    // since they have no place in the column.
    std::vector<std::pair<const SceneObject*, Vec2>> laidOut;
    for (const auto& entry : content.object().children())
        if (const UiRect* r = entry->find<UiRect>(); r && entry->activeSelf())
            laidOut.emplace_back(entry.get(), Vec2{entry->localPosition().y, r->height()});
    const float contentHeight = content.height();
    w.ui->layout(w.world);
    // Exact equality, not a tolerance: a small error per entry would add up over a long list.
    EXPECT_EQ(content.height(), contentHeight);
    for (const auto& [entry, was] : laidOut) {
        EXPECT_EQ(entry->localPosition().y, was.x) << entry->name();
        EXPECT_EQ(entry->find<UiRect>()->height(), was.y) << entry->name();
    }
}

TEST_F(ListCulling, ChangesAmongEntriesFarOutOfViewShowAsAFullLayoutWouldPlaceThem) {
    const int turn = kEntries / static_cast<int>(LayoutPass::kRefreshedPerPass) + 1;
    SceneObject& column = list.content->object();
    // Each change returns how many frames it needs before the list must be right. They run in this
    // order on the same list, so each starts from what the earlier ones left. The indices go into
    // list.entries, which doesn't follow sibling order, and a destroyed entry's index must not be
    // used again further down.
    const std::vector<std::pair<const char*, std::function<int()>>> changes = {
        {"an entry destroyed",
         [&] {
             w.world.destroy(*list.entries[170]);
             return 2;  // destroyed at the end of the frame
         }},
        {"an entry's rectangle destroyed",
         [&] {
             w.world.destroy(*list.entries[165]->find<UiRect>());
             return 2;
         }},
        {"an entry made inactive",
         [&] {
             list.entries[160]->setActive(false);
             return 1;
         }},
        {"an entry added among them",
         [&] {
             list.addEntry(column, kEntries);
             list.entries.back()->setSiblingIndex(20);
             return 1;
         }},
        {"an entry moved from above the view to below it",
         [&] {
             list.entries[10]->setSiblingIndex(180);
             return 1;
         }},
        {"an entry moved into another entry",
         [&] {
             list.entries[30]->setParent(list.entries[31], false);
             return turn;  // the entry it went into grows in its turn
         }},
        {"an entry opened far above, moving all below it",
         [&] {
             list.entries[5]->findChild("Body")->setActive(true);
             return turn;
         }},
    };
    // The middle of the list is in view, so the entries changed near both ends are far outside it.
    list.view->setNormalizedPosition({0, 0.5f});
    w.step(3);
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const int frames = change();
        w.step(frames);
        expectAsAFullLayout(w, *list.content);
        w.step(2);  // culling again after the full layout
    }
}

}  // namespace
}  // namespace stagehand
