// A plot of the system screen: curves over the element's rectangle, drawn with DrawGL in a
// screen pass just before the UI (so a dialog over the screen covers it), on a dark ground with
// horizontal grid lines every `gridStep` and vertical ones at given x positions. Each curve is a
// run of points (x from 0 at the left edge to 1 at the right, y in the plot's units), drawn in its
// colour, or in its dim colour where the point is marked unreliable. The screen fills the curves;
// the plot only draws. Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_service.h"

namespace stagehand {

struct PlotCurve {
    std::vector<Vec2> points;  // x 0..1, y in the plot's units
    std::vector<bool> dim;     // per point (empty: none dim); a segment is dim where it starts
    Color color{1, 1, 1, 1};
    Color dimColor{0.5f, 0.5f, 0.5f, 1};
};

class MeasurementPlot : public Component {
    STAGEHAND_COMPONENT(MeasurementPlot)

  public:
    static constexpr int kSortKey = 90;

    std::vector<PlotCurve> curves;
    float bottom = -30;  // the value at the bottom edge
    float top = 30;      // at the top edge
    float gridStep = 10;
    std::vector<float> gridX;  // vertical grid lines, 0..1
    Color groundColor{0, 0, 0, 1};
    Color gridColor{1, 1, 1, 0.15f};

    MeasurementPlot() = default;
    // A copy draws nothing until it starts.
    MeasurementPlot(const MeasurementPlot& other);

    void onStart() override;
    void onDestroyed() override;

  private:
    void draw(PixelSize screen);

    OverlayRegistration overlay_;
};

}  // namespace stagehand
