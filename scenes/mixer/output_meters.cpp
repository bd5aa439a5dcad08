// Building the output meters.
#include "scenes/mixer/output_meters.h"

#include "engine/render/text/number_format.h"
#include "engine/ui/ui_builder.h"
#include "scenes/mixer/knob_widget.h"
#include "scenes/mixer/mixer_look.h"

namespace stagehand {
namespace {

constexpr int kSegments = 24;
constexpr float kSegmentGap = 4;
// Where the colours change, in dBFS: green up to -18, yellow up to -6, red above.
constexpr float kYellowFromDb = -18;
constexpr float kRedFromDb = -6;
constexpr float kScaleMarksDb[] = {0, -6, -12, -20, -30, -40};
constexpr float kLampHeight = 34;
constexpr Color kUnlit{0.05f, 0.05f, 0.07f, 0.85f};

Color segmentColor(float fraction) {
    if (fraction >= MeterAnimator::fractionFor(kRedFromDb)) return mixer_look::kMeterRed;
    if (fraction >= MeterAnimator::fractionFor(kYellowFromDb)) return mixer_look::kMeterYellow;
    return mixer_look::kMeterGreen;
}

struct Bar {
    UiImage& mask;
    UiImage& holdLine;
    UiImage& lamp;
};

// One bar with its peak line and, above it, its clip lamp. A tap on the bar puts the lamps out.
Bar makeBar(SceneObject& parent, const char* name, const char* caption, Vec2 centre, Vec2 size,
            MeterAnimator& meters) {
    SceneObject& bar = makeUiObject(parent, name);
    placeFromTopLeft(*bar.find<UiRect>(), centre, size);
    UiImage& hit = bar.add<UiImage>();
    hit.color = Color::clear();
    hit.takesInput = true;
    bar.add<Button>().addPressAction([ref = Ref(meters)] {
        if (MeterAnimator* m = ref.get()) m->resetClip();
    });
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
    UiImage& hold = makePanel(bar, "Peak Hold", theme::kText);
    hold.object().find<UiRect>()->place({0.5f, 0}, {0.5f, 0.5f}, {0, 0}, {size.x + 8, 4});
    hold.takesInput = false;

    UiImage& lamp = makePanel(bar, "Clip", meters.clipUnlit, 8);
    lamp.object().find<UiRect>()->place({0.5f, 1}, {0.5f, 0}, {0, 10}, {size.x + 8, kLampHeight});
    lamp.takesInput = false;
    TextLabel& clip = makeLabel(lamp.object(), "Clip Text", "CLIP", 22);
    clip.color = theme::kText;
    clip.alignment = TextAlignment::Middle;
    clip.object().find<UiRect>()->fillParent();

    TextLabel& label = makeLabel(bar, "Caption", caption, 34);
    label.color = theme::kDimText;
    label.alignment = TextAlignment::Top;
    label.object().find<UiRect>()->place({0.5f, 0}, {0.5f, 1}, {0, -12}, {size.x + 20, 44});
    return {mask, hold, lamp};
}

// The dB marks of the bars, right-aligned beside `bar` (a bar's rectangle).
void makeScale(SceneObject& parent, Vec2 barCentre, Vec2 size) {
    for (float db : kScaleMarksDb) {
        const float y = barCentre.y + size.y * (0.5f - MeterAnimator::fractionFor(db));
        TextLabel& mark = makeLabel(parent, "Scale Mark", formatFixed(db, 0), 24);
        mark.color = theme::kDimText;
        mark.alignment = TextAlignment::MiddleRight;
        mark.wordWrap = false;
        placeFromTopLeft(*mark.object().find<UiRect>(), {barCentre.x - size.x / 2 - 38, y},
                         {64, 30});
    }
}

}  // namespace

MeterAnimator& makeOutputMeters(SceneObject& parent, Vec2 centre, Vec2 size) {
    const float offset = size.x * 0.5f + 24;
    MeterAnimator& meters = parent.add<MeterAnimator>();
    const Vec2 leftCentre{centre.x - offset, centre.y};
    const Bar left = makeBar(parent, "Meter Left", "L", leftCentre, size, meters);
    const Bar right =
        makeBar(parent, "Meter Right", "R", {centre.x + offset, centre.y}, size, meters);
    makeScale(parent, leftCentre, size);
    meters.meterMaskLeft = &left.mask;
    meters.meterMaskRight = &right.mask;
    meters.peakHoldLeft = &left.holdLine;
    meters.peakHoldRight = &right.holdLine;
    meters.clipLeft = &left.lamp;
    meters.clipRight = &right.lamp;
    return meters;
}

}  // namespace stagehand
