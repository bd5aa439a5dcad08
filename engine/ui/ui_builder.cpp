// Building blocks for screens made in code. Main thread only.
#include "engine/ui/ui_builder.h"

#include "engine/ui/layout/fit_to_content.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/linear_layout.h"

namespace stagehand {
namespace {

// Shared by the plain and the rich label; L only needs the text, fontSize and color fields set
// here.
template <class L>
L& addLabel(SceneObject& parent, std::string name, std::string text, float fontSize) {
    SceneObject& o = makeUiObject(parent, std::move(name));
    L& label = o.add<L>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = uiLook().text;
    return label;
}

// A label filling its parent with its text centred (button and toggle captions).
TextLabel& caption(SceneObject& parent, std::string text) {
    TextLabel& label = makeLabel(parent, "Label", std::move(text));
    label.object().find<UiRect>()->fillParent();
    label.alignment = TextAlignment::Middle;
    label.wordWrap = false;
    return label;
}

// Minimum and preferred height are set to the same value. This is what layouts read, so the
// callers set the rectangle's own size separately.
void preferHeight(SceneObject& o, float height) {
    auto& size = o.add<LayoutSize>();
    size.minHeight = height;
    size.preferredHeight = height;
}

}  // namespace

SceneObject& makeCanvas(Scene& scene, std::string name) {
    SceneObject& o = scene.createRoot(std::move(name));
    o.add<UiRect>();
    o.add<Canvas>();
    return o;
}

SceneObject& makeUiObject(SceneObject& parent, std::string name) {
    SceneObject& o = parent.createChild(std::move(name));
    o.add<UiRect>();
    return o;
}

UiImage& makePanel(SceneObject& parent, std::string name, Color color, float cornerRadius) {
    UiImage& image = makeUiObject(parent, std::move(name)).add<UiImage>();
    image.color = color;
    image.cornerRadius = cornerRadius;
    return image;
}

TextLabel& makeLabel(SceneObject& parent, std::string name, std::string text, float fontSize) {
    return addLabel<TextLabel>(parent, std::move(name), std::move(text), fontSize);
}

RichTextLabel& makeRichLabel(SceneObject& parent, std::string name, std::string text,
                             float fontSize) {
    RichTextLabel& label =
        addLabel<RichTextLabel>(parent, std::move(name), std::move(text), fontSize);
    label.linkColor = uiLook().accent;
    return label;
}

Button& makeButton(SceneObject& parent, std::string name, std::string text, UiAction action) {
    UiImage& image = makePanel(parent, std::move(name), uiLook().button, UiLook::kCorner);
    SceneObject& o = image.object();
    o.find<UiRect>()->size = {600, UiLook::kButtonHeight};
    preferHeight(o, UiLook::kButtonHeight);
    Button& button = o.add<Button>();
    // An empty action is not registered, so a button can be made without one and given its action
    // later.
    if (action) button.addPressAction(std::move(action));
    // The caption is a child that covers the whole button. A press that lands on it still reaches
    // the Button, because the router walks upwards from the element hit.
    caption(o, std::move(text));
    return button;
}

Toggle& makeToggle(SceneObject& parent, std::string name, std::string text, bool on,
                   Toggle::ChangeAction action) {
    SceneObject& o = makeUiObject(parent, std::move(name));
    o.find<UiRect>()->size = {600, UiLook::kButtonHeight};
    preferHeight(o, UiLook::kButtonHeight);
    UiImage& hit = o.add<UiImage>();
    hit.color = Color::clear();  // the whole row takes the press

    UiImage& box = makePanel(o, "Box", uiLook().button, 12);
    // Both anchors sit at the middle of the row's left edge, so the box stays 90 x 90 whatever
    // size the row gets.
    box.object().find<UiRect>()->place({0, 0.5f}, {0, 0.5f}, {0, 0}, {90, 90});
    UiImage& mark = makePanel(box.object(), "Mark", uiLook().accent, 8);
    mark.object().find<UiRect>()->fillParent();
    // Once the mark fills its parent, its size is an amount added to the parent's: 90 - 30 leaves
    // a 60 x 60 mark inside the box.
    mark.object().find<UiRect>()->size = {-30, -30};
    mark.takesInput = false;

    TextLabel& label = caption(o, std::move(text));
    label.alignment = TextAlignment::MiddleLeft;
    UiRect& labelRect = *label.object().find<UiRect>();
    // Narrowing by 120 and shifting by 60 moves only the left edge. In a 600-wide row the label is
    // 480 wide and runs from 120 to 600, which keeps the text clear of the box.
    labelRect.position = {60, 0};
    labelRect.size = {-120, 0};

    Toggle& toggle = o.add<Toggle>();
    // The target is the visible box, not the row's own image, which is clear.
    toggle.target = &box;
    toggle.mark = &mark.object();
    // Set after the box and mark are connected, and before the action is added, so the starting
    // state cannot reach the caller's action.
    toggle.setOnQuietly(on);
    if (action) toggle.addChangeAction(std::move(action));
    return toggle;
}

Slider& makeSlider(SceneObject& parent, std::string name, float minValue, float maxValue,
                   float value, Slider::ChangeAction action, bool vertical) {
    UiImage& track = makePanel(parent, std::move(name), uiLook().button, 12);
    SceneObject& o = track.object();
    o.find<UiRect>()->size = vertical ? Vec2{60, 600} : Vec2{600, 60};
    // The height follows the orientation: a vertical slider asks a layout for its full 600 length,
    // a horizontal one only for its thickness of 60.
    preferHeight(o, vertical ? 600.0f : 60.0f);
    UiImage& fill = makePanel(o, "Fill", uiLook().accent, 12);
    // The fill and the handle leave input to the track, whose object carries the Slider.
    fill.takesInput = false;
    UiImage& handle = makePanel(o, "Handle", uiLook().text, 20);
    handle.takesInput = false;
    // The handle spans the track's thickness and a little more; it is 48 units along the track.
    handle.object().find<UiRect>()->size = vertical ? Vec2{24, 48} : Vec2{48, 24};

    Slider& slider = o.add<Slider>();
    slider.vertical = vertical;
    slider.minValue = minValue;
    slider.maxValue = maxValue;
    slider.fill = fill.object().find<UiRect>();
    slider.handle = handle.object().find<UiRect>();
    // The range, fill and handle are in place before the value is set, and the action is added
    // only afterwards, so the starting value does not trigger it.
    slider.setValueQuietly(value);
    if (action) slider.addChangeAction(std::move(action));
    return slider;
}

ScrollList makeScrollList(SceneObject& parent, std::string name, float spacing) {
    SceneObject& o = makeUiObject(parent, std::move(name));
    o.find<UiRect>()->fillParent();
    UiImage& hit = o.add<UiImage>();
    hit.color = Color::clear();  // drags anywhere in the view scroll it
    ScrollView& view = o.add<ScrollView>();

    SceneObject& content = makeUiObject(o, "Content");
    UiRect& r = *content.find<UiRect>();
    // The anchors span the view's top edge, so the content's width follows the view while its
    // height is its own. With the pivot at the top, added height extends downwards and the first
    // entry stays in place.
    r.anchorMin = {0, 1};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 1};
    // Zero width here means exactly as wide as the view; the height is left to FitToContent below.
    r.size = {0, 0};
    auto& column = content.add<VerticalLayout>();
    column.spacing = spacing;
    column.padding = {0, 0, spacing, spacing};
    // Makes the content as tall as its column prefers. With the default spacing, three buttons
    // take 3 x 120 plus two gaps of 16, so 392 plus the padding.
    content.add<FitToContent>().vertical = FitToContent::Fit::Preferred;
    view.content = &r;
    // The result holds only references; both objects belong to the parent's tree, so it must not
    // be used after they are destroyed.
    return {view, content};
}

}  // namespace stagehand
