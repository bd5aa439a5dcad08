// Building a knob.
#include "scenes/mixer/knob_widget.h"

#include <cmath>

#include "engine/ui/ui_builder.h"
#include "scenes/mixer/mixer_look.h"

namespace stagehand {
namespace {

// The knob angles (degrees clockwise from straight down) that get a scale dot.
constexpr float kScaleDots[] = {20, 100, 180, 260, 340};

UiImage& circle(SceneObject& parent, const char* name, float diameter, Color color) {
    UiImage& image = makePanel(parent, name, color, diameter / 2);
    image.object().find<UiRect>()->size = {diameter, diameter};
    image.takesInput = false;
    return image;
}

}  // namespace

void placeFromTopLeft(UiRect& rect, Vec2 centre, Vec2 size) {
    rect.place({0, 1}, {0.5f, 0.5f}, {centre.x, -centre.y}, size);
}

KnobHandler& makeKnob(SceneObject& parent, const std::string& name, const std::string& caption,
                      Vec2 centre) {
    const float d = mixer_look::kKnobDiameter;
    UiImage& skirt = makePanel(parent, name, mixer_look::kKnobSkirt, d / 2);
    SceneObject& knob = skirt.object();
    placeFromTopLeft(*knob.find<UiRect>(), centre, {d, d});

    for (float angle : kScaleDots) {
        UiImage& dot = circle(knob, "Scale Dot", 8, mixer_look::kKnobTick);
        const float radius = d / 2 + 10;
        const float a = angle * kDegToRad;
        dot.object().find<UiRect>()->position = {-std::sin(a) * radius, -std::cos(a) * radius};
    }
    circle(knob, "Cap", d * 0.78f, mixer_look::kKnobCap);

    // The indicator spans the knob: its rectangle is the touch area. At no rotation the pointer
    // points straight down; the knob's angle turns it clockwise from there.
    UiImage& indicator = makePanel(knob, "Indicator", Color::clear());
    indicator.object().find<UiRect>()->size = {d, d};
    indicator.takesInput = false;
    UiImage& pointer = makePanel(indicator.object(), "Pointer", theme::kAccent, 5);
    pointer.object().find<UiRect>()->place({0.5f, 0.5f}, {0.5f, 1}, {0, -d * 0.08f},
                                           {10, d * 0.34f});
    pointer.takesInput = false;

    TextLabel& label = makeLabel(knob, "Caption", caption, 28);
    label.color = theme::kDimText;
    label.alignment = TextAlignment::Top;
    label.wordWrap = false;
    // Below the lowest scale dots, clear of them.
    label.object().find<UiRect>()->place({0.5f, 0}, {0.5f, 1}, {0, -30},
                                         {mixer_look::kKnobCell.x, 40});

    KnobHandler& handler = knob.add<KnobHandler>();
    handler.indicator = &indicator;
    return handler;
}

}  // namespace stagehand
