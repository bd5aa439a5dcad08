// Tests of scroll views: normalised positions, dragging, inertia, elastic ends, clipping and
// buttons inside the content.
#include "engine/ui/widgets/scroll_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/layout/fit_to_content.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/linear_layout.h"
#include "engine/ui/widgets/button.h"
#include "ui_test_world.h"

namespace stagehand {
namespace {

using testing::element;
using testing::UiTestWorld;

// A 400 x 400 viewport (200 x 200 pixels, centred on the screen) over a column of twenty
// 100-unit entries: 2000 units of content, 1600 of them hidden.
class Scrolling : public ::testing::Test {
  protected:
    // In window pixels. The viewport spans 100 pixels to each side of it: x 170 to 370 and y 380
    // to 580.
    static constexpr Vec2 kCentre{270, 480};

    // Builds the view with one scrolling axis. Set `startAt` before calling it, since it is read
    // while the scene is being built.
    void build(bool horizontal = false) {
        w.build([&](SceneObject& canvas) {
            SceneObject& view = element(canvas, "View", {0.5f, 0.5f}, {0, 0}, {400, 400});
            view.add<UiImage>();
            scroll = &view.add<ScrollView>();
            scroll->horizontal = horizontal;
            scroll->vertical = !horizontal;
            SceneObject& content = view.createChild("Content");
            UiRect& r = content.add<UiRect>();
            if (horizontal) {
                // Pinned to the left edge with the pivot on it, and stretched over the viewport's
                // height. The width starts at 0, and as FitToContent raises it to 20 x 100 = 2000
                // units the content grows to the right.
                r.anchorMin = {0, 0};
                r.anchorMax = {0, 1};
                r.pivot = {0, 0.5f};
                r.size = {0, 0};
                content.add<HorizontalLayout>();
                content.add<FitToContent>().horizontal = FitToContent::Fit::Preferred;
            } else {
                // The same along the top edge: the pivot sits there, so the content grows
                // downwards and its top stays in place when the layout sets the height.
                r.anchorMin = {0, 1};
                r.anchorMax = {1, 1};
                r.pivot = {0.5f, 1};
                r.size = {0, 0};
                content.add<VerticalLayout>();
                content.add<FitToContent>().vertical = FitToContent::Fit::Preferred;
            }
            scroll->content = &r;
            for (int i = 0; i < 20; ++i) {
                SceneObject& entry = content.createChild("Entry" + std::to_string(i));
                entry.add<UiRect>();
                auto& size = entry.add<LayoutSize>();
                size.preferredHeight = 100;
                size.preferredWidth = 100;
                entry.add<UiImage>();
                entry.add<Button>().addPressAction([this, i] { presses.push_back(i); });
            }
            scroll->addPositionAction([this](Vec2 p) { reported.push_back(p); });
            // The content still has zero height here, so there is no distance to scroll yet. The
            // view must keep the request until the layout has given it one.
            if (startAt) scroll->setNormalizedPosition(*startAt);
        });
    }
    // The content's top edge in the viewport's space (200 when at the top).
    float contentTop() const {
        // The local position is that of the pivot, and rect() is relative to it, so y plus the
        // height is the top edge. With the pivot at the top, rect().y is -2000 after layout and
        // cancels the height.
        const UiRect& c = *scroll->content;
        return c.object().localPosition().y + c.rect().y + c.height();
    }

    UiTestWorld w;
    ScrollView* scroll = nullptr;
    std::optional<Vec2> startAt;
    std::vector<int> presses;
    std::vector<Vec2> reported;
};

TEST_F(Scrolling, StartsAtTheTopAndMovesToNormalisedPositions) {
    build();
    EXPECT_NEAR(scroll->verticalPosition(), 1, 1e-5f);
    EXPECT_NEAR(contentTop(), 200, 1e-3f);
    scroll->setVerticalPosition(0);
    EXPECT_NEAR(contentTop(), 200 + 1600, 1e-3f);
    EXPECT_NEAR(scroll->verticalPosition(), 0, 1e-5f);
    // Vertical positions run from 1 at the top to 0 at the bottom, so the top edge is at 200 + (1
    // - position) x 1600. For 0.25 that gives 1400.
    scroll->setVerticalPosition(0.25f);
    EXPECT_NEAR(contentTop(), 200 + 1200, 1e-3f);
    EXPECT_NEAR(scroll->verticalPosition(), 0.25f, 1e-5f);
    ASSERT_FALSE(reported.empty());
    EXPECT_NEAR(reported.back().y, 0.25f, 1e-5f);
}

TEST_F(Scrolling, APositionAskedForBeforeTheFirstLayoutIsAppliedByIt) {
    startAt = Vec2{0, 0.5f};
    build();
    EXPECT_NEAR(scroll->verticalPosition(), 0.5f, 1e-5f);
    EXPECT_NEAR(contentTop(), 200 + 800, 1e-3f);
}

TEST_F(Scrolling, ContentFollowsTheFingerAndStaysWhenReleasedAtRest) {
    build();
    w.drag(kCentre, kCentre + Vec2{0, 100}, 10);
    w.step(30);
    // 100 pixels are 200 canvas units.
    EXPECT_NEAR(contentTop(), 400, 1.0f);
    EXPECT_NEAR(scroll->verticalPosition(), 1 - 200.0f / 1600, 1e-3f);
}

TEST_F(Scrolling, AFlingGlidesOnAndSlowsDown) {
    build();
    // Moves 240 units in 4 steps, against 200 units in 10 in the test above, so the content still
    // has speed when the finger lifts.
    w.drag(kCentre + Vec2{0, -60}, kCentre + Vec2{0, 60}, 4, 0);
    const float atRelease = contentTop();
    w.step(5);
    const float soon = contentTop();
    EXPECT_GT(soon, atRelease + 10);
    const float early = scroll->velocity().y;
    w.step(20);
    EXPECT_LT(std::abs(scroll->velocity().y), std::abs(early));
    w.step(600);
    // Exactly zero: the glide has to come to a real stop, not just shrink towards one.
    EXPECT_EQ(scroll->velocity().y, 0.0f);
    EXPECT_GE(scroll->verticalPosition(), -1e-4f);
}

TEST_F(Scrolling, PulledPastTheTopItGivesLessThanThePullAndSpringsBack) {
    build();
    w.down(kCentre);
    w.step();
    for (int i = 1; i <= 10; ++i) {
        w.moveTo(kCentre - Vec2{0, 10.0f * static_cast<float>(i)});
        w.step();
    }
    const float pulled = contentTop();
    EXPECT_LT(pulled, 200);
    EXPECT_GT(pulled, 200 - 200);  // the finger went 200 units
    // Past the top the normalised position is not clamped: an overshoot of 80 units would read 1 +
    // 80 / 1600 = 1.05.
    EXPECT_GT(scroll->verticalPosition(), 1);
    w.up(kCentre - Vec2{0, 100});
    w.step(60);
    EXPECT_NEAR(contentTop(), 200, 0.01f);
    EXPECT_NEAR(scroll->verticalPosition(), 1, 1e-4f);
}

TEST_F(Scrolling, ADisabledScrollViewDoesNotMove) {
    build();
    scroll->setEnabled(false);
    w.drag(kCentre, kCentre + Vec2{0, 100}, 10);
    EXPECT_NEAR(contentTop(), 200, 1e-3f);
}

TEST_F(Scrolling, TapsPressEntriesDragsScrollWithoutPressing) {
    build();
    // Entry 0 covers the viewport's top 100 units: 25 pixels below the view's top edge.
    w.tap(kCentre + Vec2{0, 75});
    EXPECT_EQ(presses, (std::vector<int>{0}));
    // Starts on entry 0 and ends 50 pixels above the view. The content keeps following outside the
    // viewport, and the press begun on the entry is dropped.
    w.drag(kCentre + Vec2{0, 75}, kCentre + Vec2{0, 150}, 8);
    EXPECT_EQ(presses, (std::vector<int>{0}));
    EXPECT_GT(contentTop(), 300);
}

TEST_F(Scrolling, EntriesOutsideTheViewportAreClippedFromPresses) {
    build();
    // Entry 5 lies just below the viewport (units -300..-400 of the content's top at 200).
    w.tap(kCentre + Vec2{0, -130});
    // The tap is at -260 units, 60 below the viewport's lower edge at -200. Entry 4 lies there, so
    // it is the clipping that keeps `presses` empty.
    EXPECT_TRUE(presses.empty());
}

TEST_F(Scrolling, HorizontalPositionsRunFromTheLeft) {
    build(true);
    EXPECT_NEAR(scroll->horizontalPosition(), 0, 1e-5f);
    w.drag(kCentre, kCentre - Vec2{80, 0}, 10);
    // Horizontal positions grow from 0 at the left, so dragging 80 pixels (160 units) to the left
    // gives 0.1.
    EXPECT_NEAR(scroll->horizontalPosition(), 160.0f / 1600, 1e-3f);
    scroll->setHorizontalPosition(1);
    const UiRect& c = *scroll->content;
    EXPECT_NEAR(c.object().localPosition().x + c.rect().x + c.width(), 200, 1e-3f);
}

// Checks the bounds of the elastic pull: it stays below both the pull and the view size, even for
// a huge pull, is symmetric in sign, and gives 0 for a view of no size.
TEST(RubberBand, GivesLessThanThePullAndNeverTheWholeView) {
    EXPECT_EQ(rubberBand(0, 400), 0.0f);
    EXPECT_LT(rubberBand(100, 400), 100.0f);
    EXPECT_GT(rubberBand(100, 400), 0.0f);
    EXPECT_LT(rubberBand(1e6f, 400), 400.0f);
    EXPECT_FLOAT_EQ(rubberBand(-100, 400), -rubberBand(100, 400));
    EXPECT_EQ(rubberBand(100, 0), 0.0f);
}

}  // namespace
}  // namespace stagehand
