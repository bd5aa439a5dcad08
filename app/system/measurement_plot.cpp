// The system screen's plots; see measurement_plot.h.
#include "app/system/measurement_plot.h"

#include <algorithm>
#include <cmath>

#include "app/visuals/draw_gl.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/draw_context.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

// overlay_ is left out on purpose: its callback holds the other plot's address. A new public field
// has to be added to this list by hand, or copies lose it.
MeasurementPlot::MeasurementPlot(const MeasurementPlot& other)
    : Component(other),
      curves(other.curves),
      bottom(other.bottom),
      top(other.top),
      gridStep(other.gridStep),
      gridX(other.gridX),
      groundColor(other.groundColor),
      gridColor(other.gridColor) {}

void MeasurementPlot::onStart() {
    // Without a render service no overlay is registered and the plot stays invisible. The callback
    // captures this, so the registration must not outlive the component.
    if (RenderService* render = world().service<RenderService>())
        overlay_ = render->addOverlay(kSortKey, [this](OverlayFrame& f) { draw(f.screen); });
}

void MeasurementPlot::onDestroyed() {
    overlay_.reset();
}

void MeasurementPlot::draw(PixelSize screen) {
    const UiRect* rect = object().find<UiRect>();
    // Written as a negation so that equal limits and NaN are turned away too, before the division
    // by the range.
    if (!rect || !object().activeInHierarchy() || !(top > bottom)) return;
    const ScreenSpace space{{float(screen.width), float(screen.height)}, nullptr};
    const Rect box = screenBounds(*rect, space);
    const float width = box.width, height = box.height;
    if (width < 2 || height < 2) return;

    // Every early return lies above this push, which keeps it paired with the pop at the end.
    draw::pushMatrix();
    // The overlay's y runs upwards from the box's bottom edge, as the values do.
    draw::setMatrix(Mat4::translation({box.x, box.y, 0}));
    DrawGL::Rect({0, 0, width, height}, true, groundColor);
    const float range = top - bottom;
    // Values outside the limits run along the edge: from -30 to 30, a value of 15 sits at 0.75 of
    // the height and 40 at the top.
    const auto yOf = [&](float v) { return std::clamp((v - bottom) / range, 0.0f, 1.0f) * height; };
    // Lines fall on multiples of the step, so a bottom of -25 with step 10 starts at -20. A step
    // of zero would never end the loop.
    if (gridStep > 0)
        for (float v = std::ceil(bottom / gridStep) * gridStep; v <= top; v += gridStep)
            DrawGL::Line({0, yOf(v)}, {width, yOf(v)}, gridColor);
    for (const float x : gridX)
        if (x >= 0 && x <= 1) DrawGL::Line({x * width, 0}, {x * width, height}, gridColor);
    for (const PlotCurve& curve : curves) {
        for (std::size_t i = 1; i < curve.points.size(); ++i) {
            const Vec2 a = curve.points[i - 1], b = curve.points[i];
            // A point that isn't finite leaves a gap, as both segments touching it are skipped.
            if (!std::isfinite(a.y) || !std::isfinite(b.y)) continue;
            const bool dim = i - 1 < curve.dim.size() && curve.dim[i - 1];
            DrawGL::Line({std::clamp(a.x, 0.0f, 1.0f) * width, yOf(a.y)},
                         {std::clamp(b.x, 0.0f, 1.0f) * width, yOf(b.y)},
                         dim ? curve.dimColor : curve.color);
        }
    }
    draw::popMatrix();
}

}  // namespace stagehand
