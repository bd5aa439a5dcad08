// Who gets a touch: a recogniser that recognises takes it from the button it started on, a scroll
// view that has started to drag keeps it from the recognisers, and a plain tap still presses.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/gestures/gesture_facility.h"
#include "engine/input/gestures/swipe_recognizer.h"
#include "engine/ui/layout/fit_to_content.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/linear_layout.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "ui_test_world.h"

namespace stagehand {
namespace {

using testing::element;
using testing::UiTestWorld;

constexpr Vec2 kCentre{270, 480};

class TouchOwner : public ::testing::Test {
  protected:
    // A swipe recogniser over the whole screen, as a screen that switches pages by swiping has.
    void listenForSwipes() {
        swipe = std::make_shared<SwipeRecognizer>();
        swipe->addHandler([this](GestureRecognizer&) { swipes.push_back(swipe->direction()); });
        GestureFacility::obtain(w.world).add(swipe);
    }
    // Sideways over `frames` frames, then lifted where it ended.
    void sideways(Vec2 from, float distance, int frames) {
        w.down(from);
        w.step();
        for (int i = 1; i <= frames; ++i) {
            w.moveTo(from + Vec2{distance * static_cast<float>(i) / static_cast<float>(frames), 0});
            w.step();
        }
        w.up(from + Vec2{distance, 0});
        w.step(2);
    }

    UiTestWorld w;
    std::shared_ptr<SwipeRecognizer> swipe;
    std::vector<int> swipes;
    std::vector<int> presses;
};

TEST_F(TouchOwner, ASwipeDoesNotPressTheButtonItStartedOnAndATapStillDoes) {
    Button* button = nullptr;
    w.build([&](SceneObject& canvas) {
        // 400 x 200 pixels around the centre: a swipe of 80 pixels stays on it.
        SceneObject& b = element(canvas, "Button", {0.5f, 0.5f}, {0, 0}, {800, 400});
        b.add<UiImage>();
        button = &b.add<Button>();
        button->addPressAction([this] { presses.push_back(1); });
    });
    listenForSwipes();

    sideways(kCentre - Vec2{40, 0}, 80, 5);
    EXPECT_EQ(swipes, (std::vector<int>{1}));
    EXPECT_TRUE(presses.empty()) << "the swipe took the touch";
    EXPECT_FALSE(button->isHeld());

    sideways(kCentre + Vec2{40, 0}, -80, 5);
    EXPECT_EQ(swipes, (std::vector<int>{1, -1}));
    EXPECT_TRUE(presses.empty());

    w.tap(kCentre);
    EXPECT_EQ(presses, (std::vector<int>{1}));
    EXPECT_EQ(swipes.size(), 2u);
}

TEST_F(TouchOwner, ADragThatAScrollViewHasTakenIsNoSwipe) {
    ScrollView* scroll = nullptr;
    UiRect* content = nullptr;
    w.build([&](SceneObject& canvas) {
        SceneObject& view = element(canvas, "View", {0.5f, 0.5f}, {0, 0}, {800, 400});
        view.add<UiImage>();
        scroll = &view.add<ScrollView>();
        scroll->horizontal = true;
        scroll->vertical = false;
        scroll->inertia = false;
        SceneObject& c = view.createChild("Content");
        content = &c.add<UiRect>();
        content->anchorMin = {0, 0};
        content->anchorMax = {0, 1};
        content->pivot = {0, 0.5f};
        content->size = {0, 0};
        c.add<HorizontalLayout>();
        c.add<FitToContent>().horizontal = FitToContent::Fit::Preferred;
        scroll->content = content;
        for (int i = 0; i < 10; ++i) {
            SceneObject& entry = c.createChild("Entry");
            entry.add<UiRect>();
            entry.add<LayoutSize>().preferredWidth = 300;
            entry.add<UiImage>();
            entry.add<Button>().addPressAction([this, i] { presses.push_back(i); });
        }
    });
    listenForSwipes();

    // The view starts to drag after a few pixels, long before the swipe's centimetre.
    sideways(kCentre, -120, 6);
    EXPECT_TRUE(swipes.empty());
    EXPECT_TRUE(presses.empty());
    EXPECT_LT(scroll->horizontalPosition(), 1.0f);
    EXPECT_GT(scroll->horizontalPosition(), 0.0f) << "it scrolled";
}

}  // namespace
}  // namespace stagehand
