// Tests of pointer routing: the topmost element takes the press, modal backdrops block what is
// behind them, disabled and inert elements take nothing, drags cancel presses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/modal_backdrop.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/widgets/button.h"
#include "ui_test_world.h"

namespace stagehand {
namespace {

using testing::element;
using testing::UiTestWorld;

// On the 540 x 960 screen, canvas units are twice the pixels; (270, 480) is the centre.
constexpr Vec2 kCentre{270, 480};

// Gives each test a UI world and a log of presses. Buttons made through button() append their name
// to `presses` when their actions run, so comparing that vector checks which buttons were pressed,
// how often and in what order.
class Routing : public ::testing::Test {
  protected:
    // Position and size are in canvas units, measured from the parent's centre. A later sibling is
    // drawn in front of an earlier one, so the order of these calls in a test decides who is on
    // top.
    Button& button(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size) {
        SceneObject& o = element(parent, name.c_str(), {0.5f, 0.5f}, position, size);
        o.add<UiImage>();
        Button& b = o.add<Button>();
        // `name` is captured by copy because the action runs long after this call, when the string
        // built from the caller's literal is gone.
        b.addPressAction([this, name] { presses.push_back(name); });
        return b;
    }
    UiTestWorld w;
    std::vector<std::string> presses;
};

TEST_F(Routing, TheTopmostElementUnderThePointerTakesThePress) {
    w.build([&](SceneObject& canvas) {
        button(canvas, "Back", {0, 0}, {400, 400});
        // In pixels, Back spans x 170 to 370 and Front, shifted by 100 units, 220 to 420. The taps
        // at x 190, 290 and 470 therefore meet Back alone, both, and neither.
        button(canvas, "Front", {100, 0}, {400, 400});
    });
    w.tap(kCentre + Vec2{-80, 0});  // only the back button is there
    w.tap(kCentre + Vec2{20, 0});   // both: the front one is drawn last
    w.tap(kCentre + Vec2{200, 0});  // neither
    EXPECT_EQ(presses, (std::vector<std::string>{"Back", "Front"}));
}

TEST_F(Routing, AnImageOnTopCatchesThePressUnlessItLetsThePointerThrough) {
    SceneObject* cover = nullptr;
    w.build([&](SceneObject& canvas) {
        button(canvas, "Under", {0, 0}, {400, 400});
        cover = &element(canvas, "Cover", {0.5f, 0.5f}, {0, 0}, {600, 600});
        cover->add<UiImage>();
    });
    w.tap(kCentre);
    EXPECT_TRUE(presses.empty());
    // With the image letting the pointer through, the same tap reaches the button below, although
    // the cover is still drawn over it.
    cover->find<UiImage>()->takesInput = false;
    w.tap(kCentre);
    EXPECT_EQ(presses, (std::vector<std::string>{"Under"}));
}

TEST_F(Routing, AModalBackdropBlocksEverythingBehindItButNotTheDialogOnTop) {
    SceneObject* dialog = nullptr;
    w.build([&](SceneObject& canvas) {
        button(canvas, "Menu", {0, 600}, {400, 150});
        dialog = &element(canvas, "Dialog", {0.5f, 0.5f}, {0, 0}, {0, 0});
        dialog->find<UiRect>()->fillParent();
        // The backdrop's own rect is 10 x 10 units, just 5 pixels wide. The taps blocked hundreds
        // of pixels away show that ModalBackdrop covers far more than that rect.
        SceneObject& backdrop = element(*dialog, "Backdrop", {0.5f, 0.5f}, {0, 0}, {10, 10});
        backdrop.add<UiImage>().color = {0, 0, 0, 0.5f};
        backdrop.add<ModalBackdrop>();
        // Created after the backdrop, so it lies in front of it and can still be pressed.
        button(*dialog, "OK", {0, -200}, {300, 120});
    });
    const Vec2 menuAt = kCentre + Vec2{0, 300};
    const Vec2 okAt = kCentre + Vec2{0, -100};
    w.tap(menuAt);
    w.tap(kCentre + Vec2{200, -400});  // on the backdrop beside the dialog
    EXPECT_TRUE(presses.empty());
    w.tap(okAt);
    EXPECT_EQ(presses, (std::vector<std::string>{"OK"}));
    // The destroy is deferred, unlike destroyNow, so a step has to pass before the menu is tapped
    // again.
    w.world.destroy(*dialog);
    w.step();
    w.tap(menuAt);
    EXPECT_EQ(presses, (std::vector<std::string>{"OK", "Menu"}));
}

TEST_F(Routing, NonInteractableAndDisabledElementsTakeNothing) {
    Button* front = nullptr;
    w.build([&](SceneObject& canvas) {
        button(canvas, "Back", {0, 0}, {400, 400});
        front = &button(canvas, "Front", {0, 0}, {200, 200});
    });
    front->interactable = false;
    w.tap(kCentre);  // the front image still catches the press, and nothing happens
    front->interactable = true;
    // This disables the Button component alone. Its image still covers the centre and keeps the
    // tap from Back, so the one press expected at the end comes from the third tap.
    front->setEnabled(false);
    w.tap(kCentre);
    // Enabled again so that the third tap depends on the object being inactive and on nothing
    // else.
    front->setEnabled(true);
    front->object().setActive(false);  // an inactive element is not there at all
    w.tap(kCentre);
    EXPECT_EQ(presses, (std::vector<std::string>{"Back"}));
}

TEST_F(Routing, OpacityGroupsMakeInertOrLetThePointerThrough) {
    OpacityGroup* group = nullptr;
    w.build([&](SceneObject& canvas) {
        button(canvas, "Back", {0, 0}, {400, 400});
        SceneObject& panel = element(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {400, 400});
        group = &panel.add<OpacityGroup>();
        button(panel, "Front", {0, 0}, {200, 200});
    });
    // A group that is not interactable makes Front inert but still solid: the tap reaches neither
    // Front nor the Back button behind it.
    group->interactable = false;
    w.tap(kCentre);
    EXPECT_TRUE(presses.empty());
    group->interactable = true;
    // Now the group is transparent to the pointer instead, and the tap falls through to Back.
    // `interactable` was restored first so that the two flags are tested apart.
    group->catchesInput = false;
    w.tap(kCentre);
    group->catchesInput = true;
    w.tap(kCentre);
    EXPECT_EQ(presses, (std::vector<std::string>{"Back", "Front"}));
}

TEST_F(Routing, LiftingAwayFromTheButtonIsNoPress) {
    w.build([&](SceneObject& canvas) { button(canvas, "Only", {0, 0}, {200, 200}); });
    w.down(kCentre);
    w.step();
    // The button reaches 50 pixels to each side of the centre, so 200 pixels is well outside it
    // when the finger lifts.
    w.moveTo(kCentre + Vec2{200, 0});
    w.step();
    w.up(kCentre + Vec2{200, 0});
    w.step(2);
    EXPECT_TRUE(presses.empty());
}

TEST_F(Routing, ActionsRunInOrderAndMayDestroyTheirButton) {
    Button* b = nullptr;
    w.build([&](SceneObject& canvas) { b = &button(canvas, "Close", {0, 0}, {200, 200}); });
    b->addPressAction([this] { presses.push_back("second"); });
    // Runs third, after the name from button() and "second", and destroys the button at once while
    // its own actions are being run. The button has to survive that, and the later tap must find
    // nothing there.
    b->addPressAction([this, b] { w.world.destroyNow(b->object()); });
    w.tap(kCentre);
    EXPECT_EQ(presses, (std::vector<std::string>{"Close", "second"}));
    EXPECT_EQ(w.world.findObject("Close"), nullptr);
    w.tap(kCentre);
    EXPECT_EQ(presses.size(), 2u);
}

TEST_F(Routing, TwoFingersPressTwoButtons) {
    w.build([&](SceneObject& canvas) {
        button(canvas, "Left", {-300, 0}, {200, 200});
        button(canvas, "Right", {300, 0}, {200, 200});
    });
    w.down(kCentre + Vec2{-150, 0}, 1);
    w.down(kCentre + Vec2{150, 0}, 2);
    w.step();
    // The second finger lifts first. Presses are counted on lifting, so Right comes before Left,
    // although Left was touched first.
    w.up(kCentre + Vec2{150, 0}, 2);
    w.step();
    w.up(kCentre + Vec2{-150, 0}, 1);
    w.step(2);
    EXPECT_EQ(presses, (std::vector<std::string>{"Right", "Left"}));
}

TEST_F(Routing, TheMouseActsAsAFinger) {
    w.build([&](SceneObject& canvas) { button(canvas, "Only", {0, 0}, {200, 200}); });
    w.input->push(InputEvent::mouseDown(kCentre));
    w.step();
    w.input->push(InputEvent::mouseUp(kCentre));
    w.step(2);
    EXPECT_EQ(presses, (std::vector<std::string>{"Only"}));
}

}  // namespace
}  // namespace stagehand
