// Building blocks for screens made in code: an overlay canvas, panels, labels, buttons, toggles,
// sliders and a vertical scrolling list, each an object (or small tree) with the components and
// a plain look already in place. Main thread only; every object made belongs to the parent given.
//
//   SceneObject& canvas = makeCanvas(scene);
//   RichTextLabel& title = makeRichLabel(canvas, "Title", "<b>Tips</b>", 64);
//   title.object().find<UiRect>()->place({0.5f, 1}, {0.5f, 1}, {0, -40}, {1000, 100});
//   ScrollList list = makeScrollList(canvas, "List");
//   makeButton(list.content, "Glossary", "Glossary", [] { /* ... */ });
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_look.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/toggle.h"

namespace stagehand {

// A root object of the scene with an overlay canvas (reference 1080 x 1920).
SceneObject& makeCanvas(Scene& scene, std::string name = "Canvas");
// A child with a rectangle (centred, 100 x 100 until placed).
SceneObject& makeUiObject(SceneObject& parent, std::string name);
// A child with a filled image.
UiImage& makePanel(SceneObject& parent, std::string name, Color color, float cornerRadius = 0);
TextLabel& makeLabel(SceneObject& parent, std::string name, std::string text,
                     float fontSize = UiLook::kFontSize);
RichTextLabel& makeRichLabel(SceneObject& parent, std::string name, std::string text,
                             float fontSize = UiLook::kFontSize);
// A rounded button with its text centred on it, 120 units tall in layouts.
Button& makeButton(SceneObject& parent, std::string name, std::string text, UiAction action);
// A box with a mark and the text beside it.
Toggle& makeToggle(SceneObject& parent, std::string name, std::string text, bool on,
                   Toggle::ChangeAction action);
// A track with a fill and a handle.
Slider& makeSlider(SceneObject& parent, std::string name, float minValue, float maxValue,
                   float value, Slider::ChangeAction action, bool vertical = false);

// A vertical scroll view filling its parent, with a column content node that grows with its
// entries (children of `content`).
struct ScrollList {
    ScrollView& view;
    SceneObject& content;
};
ScrollList makeScrollList(SceneObject& parent, std::string name, float spacing = 16);

}  // namespace stagehand
