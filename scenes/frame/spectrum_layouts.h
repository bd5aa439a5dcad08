// Spectrum layouts shared by the screens that show the microphone: each makes a spectrum builder
// below `parent` with its colour settings (templates go under the inactive `templates` holder),
// builds it and returns it. Levels spread over [lower, upper] Hz, clamped at the top. Also a
// frequency axis in Hz lined up with a built row. Main thread only; the scene owns what is made.
#pragma once

#include <string>

#include "engine/core/scene.h"

namespace stagehand {

class SpectrumBuilder;

struct LayoutPlace {
    std::string name;
    Vec3 position;
    float frequencyLower = 40;
    float frequencyUpper = 16000;
};

// Colours of the layouts: a dark rest, and green, yellow, red by height for meters.
inline constexpr Color kLayoutRest{0.12f, 0.13f, 0.16f, 1};

class ColorDriver;

// Colours by frequency over the spectrum's gradient, resting dark; returns `colours`.
ColorDriver& useFrequencyColours(ColorDriver& colours);
// A bare builder at its place, for layouts of a screen's own.
SpectrumBuilder& makeLayoutBuilder(SceneObject& parent, const LayoutPlace& place);
// A ribbon along the spectrum `width` wide, its points rising by up to `travel`.
SpectrumBuilder& makeVectorRibbon(SceneObject& parent, SceneObject& templates,
                                  const LayoutPlace& place, int columns, float width,
                                  float thickness, float travel);
// A closed band around an anchored inner circle, each point coloured by its frequency.
SpectrumBuilder& makeVectorRing(SceneObject& parent, SceneObject& templates,
                                const LayoutPlace& place, int columns, float diameter,
                                float innerDiameter, float thickness, float travel);
// Bars growing upward by up to `travel`, coloured by frequency.
SpectrumBuilder& makeBarRow(SceneObject& parent, SceneObject& templates, const LayoutPlace& place,
                            int columns, Vec3 levelSize, Vec2 spacing, float travel);
// Columns of segments that keep their colours, green to red upward.
SpectrumBuilder& makeSegmentedColumns(SceneObject& parent, SceneObject& templates,
                                      const LayoutPlace& place, int columns, int rows,
                                      Vec3 levelSize, Vec2 spacing);

// Labels of 31.5 Hz ... 16 kHz under a row-shaped builder at `y` (world units), each under the
// column that reads its frequency. `pixelsPerUnit` maps world units to the canvas.
void makeFrequencyAxis(SceneObject& canvas, const SpectrumBuilder& row, float y,
                       float pixelsPerUnit);

}  // namespace stagehand
