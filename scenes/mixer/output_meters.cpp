// Building the output meters.
#include "scenes/mixer/output_meters.h"

#include "engine/ui/ui_builder.h"
#include "scenes/mixer/knob_widget.h"
#include "scenes/mixer/mixer_look.h"

namespace stagehand {
namespace {

constexpr int kSegments = 24;
constexpr float kSegmentGap = 4;
// Where the colours change, as fractions of the bar's height. A full-scale sample lights 0.8 of
// the bar, so the red segments above that show overs.
constexpr float kYellowFrom = 0.6f;
constexpr float kRedFrom = 0.76f;
constexpr Color kUnlit{0.05f, 0.05f, 0.07f, 0.85f};

Color segmentColor(float fraction) {
    if (fraction >= kRedFrom) return mixer_look::kMeterRed;
    if (fraction >= kYellowFrom) return mixer_look::kMeterYellow;
    return mixer_look::kMeterGreen;
}

// One bar; returns its mask.
UiImage& makeBar(SceneObject& parent, const char* name, const char* caption, Vec2 centre,
                 Vec2 size) {
    SceneObject& bar = makeUiObject(parent, name);
    placeFromTopLeft(*bar.find<UiRect>(), centre, size);
    const float segment = (size.y - kSegmentGap * (kSegments - 1)) / kSegments;
    for (int i = 0; i < kSegments; ++i) {
        const float bottom = static_cast<float>(i) * (segment + kSegmentGap);
        UiImage& s = makePanel(bar, "Segment", segmentColor(bottom / size.y), 3);
        s.object().find<UiRect>()->place({0.5f, 0}, {0.5f, 0}, {0, bottom}, {size.x, segment});
        s.takesInput = false;
    }
    UiImage& mask = makePanel(bar, "Mask", kUnlit);
    mask.object().find<UiRect>()->place({0.5f, 1}, {0.5f, 1}, {0, 0}, size);
    mask.takesInput = false;

    TextLabel& label = makeLabel(bar, "Caption", caption, 34);
    label.color = theme::kDimText;
    label.alignment = TextAlignment::Top;
    label.object().find<UiRect>()->place({0.5f, 0}, {0.5f, 1}, {0, -12}, {size.x + 20, 44});
    return mask;
}

}  // namespace

MeterAnimator& makeOutputMeters(SceneObject& parent, Vec2 centre, Vec2 size) {
    const float offset = size.x * 0.5f + 24;
    UiImage& left = makeBar(parent, "Meter Left", "L", {centre.x - offset, centre.y}, size);
    UiImage& right = makeBar(parent, "Meter Right", "R", {centre.x + offset, centre.y}, size);
    MeterAnimator& meters = parent.add<MeterAnimator>();
    meters.meterMaskLeft = &left;
    meters.meterMaskRight = &right;
    return meters;
}

}  // namespace stagehand
