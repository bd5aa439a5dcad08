// The shared spectrum layouts. Main thread only.
#include "scenes/frame/spectrum_layouts.h"

#include <array>

#include "app/look/theme.h"
#include "app/signal/frequency.h"
#include "app/spectrum/color_driver.h"
#include "app/spectrum/transform_drivers.h"
#include "app/visuals/spectrum_builder.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

// Creates spectrum displays by filling in a SpectrumBuilder and calling its Build.
// makeLayoutBuilder sets only the name, place and frequency range; each finished layout adds
// shape, sizes and colours and builds last, because the builder works from the fields it finds
// then. Ribbon and ring point the builder at a ColorDriver kept under the templates object, while
// bars and meters give it a level object to repeat, with the driver on that object.
// makeFrequencyAxis comes after a layout, as it reads the spacing and range of a finished row.
SpectrumBuilder& makeLayoutBuilder(SceneObject& parent, const LayoutPlace& place) {
    SceneObject& o = parent.createChild(place.name);
    o.setLocalPosition(place.position);
    auto& builder = o.add<SpectrumBuilder>();
    builder.frequencyLower = place.frequencyLower;
    builder.frequencyUpper = place.frequencyUpper;
    builder.clamp = true;  // the last level sits at the top instead of wrapping to the bottom
    return builder;
}

ColorDriver& useFrequencyColours(ColorDriver& colours) {
    colours.colorMode = ColorMode::Frequency;
    colours.SetColorSpectrum();
    // A gradient with a single stop has the same colour everywhere, so all levels rest alike.
    colours.restingColor = ColorGradient::evenlySpaced({kLayoutRest});
    return colours;
}

SpectrumBuilder& makeVectorRibbon(SceneObject& parent, SceneObject& templates,
                                  const LayoutPlace& place, int columns, float width,
                                  float thickness, float travel) {
    // Only a settings holder: the ribbon reads it through colorDriver. Unlike the ring and the
    // bars it keeps the driver's default colour mode.
    auto& colours = templates.createChild(place.name + " Colours").add<ColorDriver>();
    SpectrumBuilder& line = makeLayoutBuilder(parent, place);
    line.segmentMode = SegmentMode::Vector;
    line.numColumns = columns;
    // Here the overall width is given and the columns share it, whereas makeBarRow gives the
    // spacing and lets the width follow from the column count.
    line.spacingMode = SpacingMode::Divided;
    line.layoutSize = {width, 1};
    line.levelSize = {1, thickness, 1};
    line.travel = travel;
    line.colorDriver = Ref<ColorDriver>(&colours);
    line.vectorMaterial = Material::defaultOpaque();
    line.Build();
    return line;
}

SpectrumBuilder& makeVectorRing(SceneObject& parent, SceneObject& templates,
                                const LayoutPlace& place, int columns, float diameter,
                                float innerDiameter, float thickness, float travel) {
    auto& colours =
        useFrequencyColours(templates.createChild(place.name + " Colours").add<ColorDriver>());
    SpectrumBuilder& ring = makeLayoutBuilder(parent, place);
    ring.shape = ShapeMode::Circle;
    ring.segmentMode = SegmentMode::Vector;
    ring.numColumns = columns;
    ring.spacingMode = SpacingMode::Divided;
    ring.layoutSize = {diameter, diameter};
    ring.levelSize = {1, thickness, 1};
    ring.travel = travel;
    // The two anchoring fields belong together: the flag holds the inner edge, and the diameter
    // says where.
    ring.vectorAnchored = true;
    ring.vectorAnchoredDiameter = innerDiameter;
    ring.colorDriver = Ref<ColorDriver>(&colours);
    ring.vectorMaterial = Material::defaultAdditive();
    ring.Build();
    return ring;
}

SpectrumBuilder& makeBarRow(SceneObject& parent, SceneObject& templates, const LayoutPlace& place,
                            int columns, Vec3 levelSize, Vec2 spacing, float travel) {
    SceneObject& bar = templates.createChild(place.name + " Bar");
    // The scale is driven on the outer object and the quad hangs below it. The quad is one unit
    // high and sits half a unit up, so it covers 0 to 1; at a vertical scale of 3 it covers 0 to 3
    // and its foot stays put. Scaling the body itself would make it grow both ways from its
    // middle.
    bar.add<ScaleDriver>().travel = {0, travel, 0};
    SceneObject& body = bar.createChild("Body");
    body.setLocalPosition({0, 0.5f, 0});  // grows upward from its foot
    body.add<MeshRenderer>(BuiltInShape::Quad).setSharedMaterial(Material::defaultOpaque());
    // On the body rather than the bar, because the body has the mesh renderer to colour.
    useFrequencyColours(body.add<ColorDriver>());
    SpectrumBuilder& row = makeLayoutBuilder(parent, place);
    row.numColumns = columns;
    row.levelSize = levelSize;
    row.levelSpacing = spacing;
    row.levelInstance = Ref<SceneObject>(&bar);
    row.Build();
    return row;
}

SpectrumBuilder& makeSegmentedColumns(SceneObject& parent, SceneObject& templates,
                                      const LayoutPlace& place, int columns, int rows,
                                      Vec3 levelSize, Vec2 spacing) {
    SceneObject& segment = templates.createChild(place.name + " Segment");
    segment.add<MeshRenderer>(BuiltInShape::Quad).setSharedMaterial(Material::defaultOpaque());
    auto& colours = segment.add<ColorDriver>();
    // Ties the colour to a segment's place instead of letting it change with the sound.
    colours.stationaryToggle = true;
    // Three even stops put green at the bottom, yellow halfway and red at the top.
    colours.mainColor =
        ColorGradient::evenlySpaced({{0, 0.9f, 0.2f, 1}, {1, 0.85f, 0, 1}, {1, 0.1f, 0, 1}});
    colours.restingColor = ColorGradient::evenlySpaced({kLayoutRest});
    SpectrumBuilder& meter = makeLayoutBuilder(parent, place);
    meter.shape = ShapeMode::SegmentedLevels;
    meter.numColumns = columns;
    meter.numRows = rows;
    meter.levelSize = levelSize;
    meter.levelSpacing = spacing;
    meter.levelInstance = Ref<SceneObject>(&segment);
    meter.Build();
    return meter;
}

void makeFrequencyAxis(SceneObject& canvas, const SpectrumBuilder& row, float y,
                       float pixelsPerUnit) {
    struct Mark {
        float hz;
        const char* text;
    };
    static constexpr std::array<Mark, 10> kMarks{{{31.5f, "31.5"},
                                                  {63, "63"},
                                                  {125, "125"},
                                                  {250, "250"},
                                                  {500, "500"},
                                                  {1000, "1 k"},
                                                  {2000, "2 k"},
                                                  {4000, "4 k"},
                                                  {8000, "8 k"},
                                                  {16000, "16 k"}}};
    // The builder puts column i of n at fraction i / (n - 1) of its span, centred on its object,
    // and reads there the frequency that fraction of its range maps to on the linearized axis.
    const float span = row.CalcColumnSpacing() * static_cast<float>(row.numColumns - 1);
    // Both ends and every mark go through the same conversion, since fractions of the range are
    // even only on that axis and not in plain Hz.
    const float lower = Frequency::LinearizeFrequency(row.frequencyLower);
    const float upper = Frequency::LinearizeFrequency(row.frequencyUpper);
    // This is the local position, so the labels line up only while the row's parents add no offset
    // or scale of their own.
    const float x0 = row.object().localPosition().x;
    SceneObject& axis = makeUiObject(canvas, "Frequency Axis");
    axis.find<UiRect>()->fillParent();
    for (const Mark& mark : kMarks) {
        // 0 is the first column and 1 the last, so the row's two frequencies must differ or this
        // divides by zero.
        const float t = (Frequency::LinearizeFrequency(mark.hz) - lower) / (upper - lower);
        // Marks outside the row's range are dropped. The hundredth of slack keeps a mark that lies
        // on an end, such as 16 kHz on the default range, from being lost to rounding.
        if (t < -0.01f || t > 1.01f) continue;
        TextLabel& label = makeLabel(axis, std::string(mark.text) + " Hz", mark.text, 30);
        label.color = theme::kDimText;
        label.alignment = TextAlignment::Middle;
        // World x 0 falls on the canvas centre. Five columns 2 units apart span 8; with the row at
        // x 0, a mark at t 0.75 lies at 0.25 * 8 = 2 units, which at 100 pixels per unit is 200 to
        // the right.
        label.object().find<UiRect>()->place(
            {0.5f, 0.5f}, {0.5f, 0.5f},
            {(x0 + (t - 0.5f) * span) * pixelsPerUnit, y * pixelsPerUnit}, {110, 44});
    }
}

}  // namespace stagehand
