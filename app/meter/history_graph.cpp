// The meter's history graph; see history_graph.h.
#include "app/meter/history_graph.h"

#include <algorithm>
#include <cmath>

#include "app/visuals/draw_gl.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/draw_context.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

HistoryGraph::HistoryGraph(const HistoryGraph& other)
    : Component(other),
      values(other.values),
      spanPoints(other.spanPoints),
      bottomDb(other.bottomDb),
      rangeDb(other.rangeDb),
      lineColor(other.lineColor),
      groundColor(other.groundColor),
      gridColor(other.gridColor) {}

void HistoryGraph::onStart() {
    if (RenderService* render = world().service<RenderService>())
        overlay_ = render->addOverlay(kSortKey, [this](OverlayFrame& f) { draw(f.screen); });
}

void HistoryGraph::onDestroyed() {
    overlay_.reset();
}

void HistoryGraph::draw(PixelSize screen) {
    const UiRect* rect = object().find<UiRect>();
    if (!rect || !object().activeInHierarchy() || !(rangeDb > 0)) return;
    const ScreenSpace space{{float(screen.width), float(screen.height)}, nullptr};
    const Rect box = screenBounds(*rect, space);
    const float width = std::floor(box.width), height = box.height;
    if (width < 2 || height < 1) return;

    draw::pushMatrix();
    draw::setMatrix(Mat4::translation({box.x, box.y, 0}));
    DrawGL::Rect({0, 0, width, height}, true, groundColor);
    for (float db = std::ceil(bottomDb / 10) * 10; db < bottomDb + rangeDb; db += 10) {
        const float y = (db - bottomDb) / rangeDb * height;
        DrawGL::Line({0, y}, {width, y}, gridColor);
    }
    // The points so far over their share of the width, ending at the right edge.
    const std::size_t span = std::max<std::size_t>(spanPoints, 2);
    const std::size_t shown = std::min(values.size(), span);
    const float lineWidth =
        shown < 2 ? 0 : std::floor(width * float(shown - 1) / float(span - 1)) + 1;
    if (lineWidth >= 2) {
        // The graph's frame runs downwards from the top edge, where the range ends.
        draw::setMatrix(Mat4::translation({box.x + width - lineWidth, box.y + height, 0}) *
                        Mat4::scale({1, -1, 1}));
        heights_.resize(shown);
        std::transform(values.end() - std::ptrdiff_t(shown), values.end(), heights_.begin(),
                       [this](float v) { return std::clamp(v - bottomDb, 0.0f, rangeDb); });
        DrawGL::Graph(heights_, rangeDb, lineWidth, height, lineColor, InterpolationMode::Linear);
    }
    draw::popMatrix();
}

}  // namespace stagehand
