// Tests of toggles, sliders and the state colours of pressable elements.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/toggle.h"
#include "ui_test_world.h"

namespace stagehand {
namespace {

using testing::element;
using testing::UiTestWorld;

constexpr Vec2 kCentre{270, 480};

TEST(Toggle, ATapFlipsItAndChangeActionsGetTheValue) {
    UiTestWorld w;
    Toggle* toggle = nullptr;
    SceneObject* mark = nullptr;
    w.build([&](SceneObject& canvas) {
        SceneObject& o = element(canvas, "Toggle", {0.5f, 0.5f}, {0, 0}, {200, 200});
        o.add<UiImage>();
        mark = &o.createChild("Mark");
        toggle = &o.add<Toggle>();
        toggle->mark = mark;
    });
    std::vector<bool> changes;
    toggle->addChangeAction([&](bool on) { changes.push_back(on); });
    EXPECT_FALSE(mark->activeSelf());
    w.tap(kCentre);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(mark->activeSelf());
    w.tap(kCentre);
    toggle->setOnQuietly(true);
    toggle->setOn(true);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    toggle->interactable = false;
    w.tap(kCentre);
    EXPECT_TRUE(toggle->isOn());
}

class Sliding : public ::testing::Test {
  protected:
    // A slider 400 units wide (200 pixels, from x = 170 to 370) or tall.
    void build(bool vertical) {
        w.build([&](SceneObject& canvas) {
            SceneObject& o = element(canvas, "Slider", {0.5f, 0.5f}, {0, 0},
                                     vertical ? Vec2{60, 400} : Vec2{400, 60});
            o.add<UiImage>();
            SceneObject& fillObject = o.createChild("Fill");
            fill = &fillObject.add<UiRect>();
            slider = &o.add<Slider>();
            slider->vertical = vertical;
            slider->minValue = -10;
            slider->maxValue = 10;
            slider->fill = fill;
            slider->addChangeAction([this](float v) { values.push_back(v); });
        });
    }
    UiTestWorld w;
    Slider* slider = nullptr;
    UiRect* fill = nullptr;
    std::vector<float> values;
};

TEST_F(Sliding, PressingSetsTheValueWhereThePointerIs) {
    build(false);
    w.tap({320, 480});  // three quarters along
    EXPECT_NEAR(slider->value(), 5, 1e-3f);
    EXPECT_NEAR(slider->normalizedValue(), 0.75f, 1e-5f);
    EXPECT_NEAR(fill->anchorMax.x, 0.75f, 1e-5f);
    w.step();
    EXPECT_NEAR(fill->width(), 300, 1e-2f);
}

TEST_F(Sliding, DraggingFollowsAndClampsAtTheEnds) {
    build(false);
    w.drag({200, 480}, {500, 480}, 10);
    EXPECT_EQ(slider->value(), 10.0f);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 10.0f);
}

TEST_F(Sliding, AVerticalSliderRunsFromTheBottom) {
    build(true);
    w.tap({270, 430});  // a quarter of the way up
    EXPECT_NEAR(slider->value(), -5, 1e-3f);
    EXPECT_NEAR(fill->anchorMax.y, 0.25f, 1e-5f);
}

TEST_F(Sliding, ValuesAreClampedRoundedForWholeNumbersAndLeftAloneWhenInert) {
    build(false);
    slider->setValue(99);
    EXPECT_EQ(slider->value(), 10.0f);
    slider->wholeNumbers = true;
    slider->setValue(2.6f);
    EXPECT_EQ(slider->value(), 3.0f);
    slider->setValue(std::nanf(""));
    EXPECT_EQ(slider->value(), -10.0f);
    slider->interactable = false;
    w.tap({320, 480});
    EXPECT_EQ(slider->value(), -10.0f);
}

TEST(Pressable, ShowsHeldAndDisabledColoursOnItsImage) {
    UiTestWorld w;
    Button* button = nullptr;
    w.build([&](SceneObject& canvas) {
        SceneObject& o = element(canvas, "Button", {0.5f, 0.5f}, {0, 0}, {200, 200});
        o.add<UiImage>();
        button = &o.add<Button>();
    });
    const UiImage& image = *button->object().find<UiImage>();
    EXPECT_EQ(image.tint, button->normalColor);
    w.down(kCentre);
    w.step();
    EXPECT_TRUE(button->isHeld());
    EXPECT_EQ(image.tint, button->heldColor);
    w.up(kCentre);
    w.step(2);
    EXPECT_EQ(image.tint, button->normalColor);
    button->interactable = false;
    w.step();
    EXPECT_EQ(image.tint, button->disabledColor);
}

TEST(Pressable, ASwitchedOffButtonIsDrawnDimmedCaptionAndAll) {
    UiTestWorld w;
    Button* button = nullptr;
    w.build([&](SceneObject& canvas) { button = &makeButton(canvas, "Next", "Next", nullptr); });
    const SceneObject& caption = *button->object().children().front();
    auto opacities = [&] {
        std::vector<UiElement> elements;
        collectUiElements(w.world, {540, 960}, elements);
        float image = -1, text = -1;
        for (const UiElement& e : elements) {
            if (&e.rect->object() == &button->object()) image = e.opacity;
            if (&e.rect->object() == &caption) text = e.opacity;
        }
        return std::pair{image, text};
    };
    EXPECT_EQ(opacities(), std::pair(1.0f, 1.0f));
    button->interactable = false;
    w.step();
    EXPECT_EQ(opacities(),
              std::pair(Pressable::kSwitchedOffOpacity, Pressable::kSwitchedOffOpacity));
    button->interactable = true;
    w.step();
    EXPECT_EQ(opacities(), std::pair(1.0f, 1.0f));
}

TEST(UiLook, BuildersTakeTheLookGivenAndKeepItForWhatTheyMadeBefore) {
    const UiLook previous = uiLook();
    UiTestWorld w;
    Toggle* before = nullptr;
    Toggle* after = nullptr;
    Slider* slider = nullptr;
    Button* button = nullptr;
    const UiLook look{
        {0.1f, 0.2f, 0.3f, 1}, {0.4f, 0.5f, 0.6f, 1}, {0.9f, 0.1f, 0.1f, 1}, {0.2f, 0.9f, 0.2f, 1}};
    w.build([&](SceneObject& canvas) {
        before = &makeToggle(canvas, "Before", "Before", true, nullptr);
        useUiLook(look);
        after = &makeToggle(canvas, "After", "After", true, nullptr);
        slider = &makeSlider(canvas, "Slider", 0, 1, 0.5f, nullptr);
        button = &makeButton(canvas, "Button", "Go", nullptr);
    });
    useUiLook(previous);
    auto color = [](SceneObject* o) { return o->find<UiImage>()->color; };
    EXPECT_EQ(color(before->mark.get()), previous.accent);
    EXPECT_EQ(color(after->mark.get()), look.accent);
    EXPECT_EQ(color(&slider->fill->object()), look.accent);
    EXPECT_EQ(button->object().find<UiImage>()->color, look.button);
    EXPECT_EQ(button->object().findInChildren<TextLabel>()->color, look.text);
}

}  // namespace
}  // namespace stagehand
