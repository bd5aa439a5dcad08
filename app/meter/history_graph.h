// The meter's history graph: a line of levels over the element's rectangle, drawn with
// DrawGL::Graph in a screen pass just before the UI (so a dialog over the screen covers it),
// on a dark ground with a line every 10 dB. The screen fills `values` (the points so far,
// oldest first, dB) and the range shown; the newest point is at the right edge and the whole
// width holds `spanPoints` points, so a young history covers only the right part. Main thread
// only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_service.h"

namespace stagehand {

class HistoryGraph : public Component {
    STAGEHAND_COMPONENT(HistoryGraph)

  public:
    // Before the UI's pass, which draws over it.
    static constexpr int kSortKey = 90;

    std::vector<float> values;     // dB, oldest first
    std::size_t spanPoints = 300;  // points across the whole width
    float bottomDb = -100;         // the level at the bottom edge
    float rangeDb = 100;           // from the bottom edge to the top
    Color lineColor{1, 1, 1, 1};
    Color groundColor{0, 0, 0, 1};
    Color gridColor{1, 1, 1, 0.15f};

    HistoryGraph() = default;
    // A copy draws nothing until it starts.
    HistoryGraph(const HistoryGraph& other);

    void onStart() override;
    void onDestroyed() override;

  private:
    void draw(PixelSize screen);

    OverlayRegistration overlay_;
    std::vector<float> heights_;  // values above the bottom edge, for the graph
};

}  // namespace stagehand
