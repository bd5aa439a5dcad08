// The analyzer screen's graph; see rta_graph.h.
#include "app/rta/rta_graph.h"

#include <algorithm>

#include "app/visuals/draw_gl.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/gestures/gesture_facility.h"
#include "engine/input/gestures/pinch_recognizer.h"
#include "engine/render/draw_context.h"
#include "engine/render/flat_shapes.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

// The fields are listed by hand, so a new one that copies should carry has to be added here.
// overlay_ is left out because its callback holds this; the copy registers its own in onStart.
RtaGraph::RtaGraph(const RtaGraph& other)
    : Component(other),
      PointerTarget(other),
      bands(other.bands),
      levels(other.levels),
      peaks(other.peaks),
      trace(other.trace),
      showPeaks(other.showPeaks),
      difference(other.difference),
      barColor(other.barColor),
      peakColor(other.peakColor),
      traceColor(other.traceColor),
      groundColor(other.groundColor),
      gridColor(other.gridColor),
      cursorColor(other.cursorColor),
      lowHz(other.lowHz),
      highHz(other.highHz),
      bottomDb(other.bottomDb),
      topDb(other.topDb),
      cursorHz(other.cursorHz),
      onCursor(other.onCursor) {}

void RtaGraph::onStart() {
    // Without a render service there is no overlay and draw is not called from here.
    if (RenderService* render = world().service<RenderService>())
        overlay_ =
            render->addOverlay(kSortKey, [this](OverlayFrame& f) { draw(f.context, f.screen); });
}

void RtaGraph::onDestroyed() {
    // The callback holds this, so the overlay must be given up before the component goes.
    overlay_.reset();
}

// A factor below 1 zooms in, above 1 out, about the middle of both axes. Frequency is logarithmic,
// so its middle is the geometric mean: 20 Hz to 20 kHz at factor 0.5 becomes 112 Hz to 3.56 kHz.
void RtaGraph::zoom(double factor) {
    const double mid = std::sqrt(lowHz * highHz);
    double half = std::sqrt(highHz / lowHz);  // ratio from the middle to each edge
    // half is the square root of the whole ratio, so the limits are roots too: kMinOctaves at the
    // narrowest, kMinHz to kMaxHz at the widest.
    half = std::clamp(std::pow(half, factor), std::pow(2.0, kMinOctaves / 2),
                      std::sqrt(kMaxHz / kMinHz));
    lowHz = mid / half;
    highHz = mid * half;
    pan(0, 0);  // back within the limits
    const float middleDb = (bottomDb + topDb) / 2;
    const float range =
        std::clamp(float(double(topDb - bottomDb) * factor), kMinRangeDb, kMaxRangeDb);
    bottomDb = middleDb - range / 2;
    topDb = middleDb + range / 2;
}

// dx and dy are fractions of the visible span, and the span itself is kept. From 100 Hz to 1 kHz,
// dx = 0.5 gives 316 Hz to 3.16 kHz.
void RtaGraph::pan(double dx, double dy) {
    const double ratio = highHz / lowHz;
    double low = lowHz * std::pow(ratio, dx);
    // The ratio must not exceed kMaxHz / kMinHz, or the bounds cross and clamp is undefined; zoom
    // keeps to this.
    low = std::clamp(low, kMinHz, kMaxHz / ratio);
    lowHz = low;
    highHz = low * ratio;
    const float range = topDb - bottomDb;
    // Levels from -200 dB (digital silence) to 200 dB.
    bottomDb = std::clamp(bottomDb + float(dy) * range, -200.0f, 200.0f - range);
    topDb = bottomDb + range;
}

Rect RtaGraph::box(const ScreenSpace& space) const {
    const UiRect* rect = object().find<UiRect>();
    // Without a UiRect the box is empty, which the callers catch by its size.
    return rect ? screenBounds(*rect, space) : Rect{};
}

void RtaGraph::pressed(const PointerEvent& e) {
    const Rect b = box(e.space);
    if (!(b.width > 0)) return;
    // The clamp keeps the cursor within the visible range when the pointer is outside the box.
    cursorHz = hzAt(std::clamp(double((e.position.x - b.x) / b.width), 0.0, 1.0));
    if (onCursor) onCursor(cursorHz);
}

void RtaGraph::dragged(const PointerEvent& e) {
    const Rect b = box(e.space);
    if (!(b.width > 0) || !(b.height > 0)) return;
    // The content follows the finger.
    pan(-double(e.delta.x / b.width), -double(e.delta.y / b.height));
}

// Paints back to front: ground, grid, bars with their peaks, trace, cursor. Every exit after the
// first pushMatrix needs its own popMatrix.
void RtaGraph::draw(DrawContext& context, PixelSize screen) {
    // Both ranges must be positive, as the mappings below divide by the level span and need a
    // rising frequency axis.
    if (!object().activeInHierarchy() || !(topDb > bottomDb) || !(highHz > lowHz)) return;
    const ScreenSpace space{{float(screen.width), float(screen.height)}, nullptr};
    const Rect b = box(space);
    const float width = std::floor(b.width), height = b.height;
    if (width < 2 || height < 2) return;
    const float bottom = difference ? -kDifferenceRangeDb : bottomDb,
                top = difference ? kDifferenceRangeDb : topDb;
    // Levels outside the range stick to the top or bottom edge.
    const auto yOf = [&](float db) {
        return std::clamp((db - bottom) / (top - bottom), 0.0f, 1.0f) * height;
    };
    const auto xPixel = [&](double hz) { return float(std::clamp(xOf(hz), 0.0, 1.0)) * width; };

    draw::pushMatrix();
    draw::setMatrix(Mat4::translation({b.x, b.y, 0}));
    DrawGL::Rect({0, 0, width, height}, true, groundColor);
    // The spectrogram takes the place of everything else, the cursor included.
    if (showSpectrogram && spectrogram) {
        // Oldest column at the left edge: the ring from the slot after the newest on.
        const float columns = float(spectrogram->width());
        // With 100 columns and the newest at 24, split is 0.25: columns 25 to 99 fill the left
        // three quarters, then 0 to 24 the rest.
        const float split = float(spectrogramNewest + 1) / columns;
        const float leftWidth = width * (1 - split);
        drawTexturedRect(context, spectrogram, {0, 0, leftWidth, height}, {split, 0, 1 - split, 1},
                         Color{1, 1, 1, 1});
        drawTexturedRect(context, spectrogram, {leftWidth, 0, width - leftWidth, height},
                         {0, 0, split, 1}, Color{1, 1, 1, 1});
        draw::popMatrix();
        return;
    }
    // The marks are a new vector each time, so they are rebuilt only when the frequency range
    // changes.
    if (lowHz != gridLowHz_ || highHz != gridHighHz_) {
        gridLowHz_ = lowHz;
        gridHighHz_ = highHz;
        gridHz_ = rta::axisFrequencies(lowHz, highHz);
    }
    for (double f : gridHz_) {
        const float x = xPixel(f);
        DrawGL::Line({x, 0}, {x, height}, gridColor);
    }
    // Starts at the first multiple of ten in range: a bottom of -87 gives -80.
    for (float db = std::ceil(bottom / 10) * 10; db <= top; db += 10)
        DrawGL::Line({0, yOf(db)}, {width, yOf(db)}, gridColor);

    // Bars grow from the 0 dB line in difference mode, otherwise from the bottom edge.
    const float base = difference ? yOf(0) : 0;
    if (difference) DrawGL::Line({0, base}, {width, base}, peakColor);
    for (std::size_t i = 0; i < bands.size() && i < levels.size(); ++i) {
        const rta::Band& band = bands[i];
        if (band.upper < lowHz || band.lower > highHz) continue;
        const float x0 = xPixel(band.lower), x1 = xPixel(band.upper);
        // Bars over 4 pixels wide lose one on each side to stand apart; narrower ones have none to
        // spare.
        const float gap = (x1 - x0) > 4 ? 1 : 0;
        float value = levels[i];
        if (difference) {
            // NaN marks a band the trace has no value for, so there is nothing to subtract.
            if (i >= trace.size() || std::isnan(trace[i])) continue;
            value -= trace[i];
        }
        const float y = yOf(value);
        if (std::abs(y - base) >= 1) {
            draw::pushMatrix();
            // The offset starts from the screen's origin again, so b.x and b.y are part of it.
            draw::setMatrix(Mat4::translation({b.x + x0 + gap, b.y + std::min(y, base), 0}));
            DrawGL::Rect({0, 0, std::max(1.0f, x1 - x0 - 2 * gap), std::abs(y - base)}, true,
                         barColor);
            draw::popMatrix();
        }
        if (!difference && showPeaks && i < peaks.size()) {
            const float py = yOf(peaks[i]);
            DrawGL::Line({x0 + gap, py}, {x1 - gap, py}, peakColor);
        }
    }
    if (!difference) {
        // The trace through its band centres.
        bool open = false;
        Vec2 previous{};
        for (std::size_t i = 0; i < bands.size() && i < trace.size(); ++i) {
            // A gap in the trace or a centre out of view breaks the line, so the next point starts
            // a new piece instead of joining across.
            if (std::isnan(trace[i]) || bands[i].centre < lowHz || bands[i].centre > highHz) {
                open = false;
                continue;
            }
            const Vec2 p{xPixel(bands[i].centre), yOf(trace[i])};
            if (open) DrawGL::Line(previous, p, traceColor);
            previous = p;
            open = true;
        }
    }
    // Tested here because xPixel would otherwise pin an out-of-range cursor to an edge. Zero or
    // less draws none.
    if (cursorHz > 0 && cursorHz >= lowHz && cursorHz <= highHz) {
        const float x = xPixel(cursorHz);
        DrawGL::Line({x, 0}, {x, height}, cursorColor);
    }
    draw::popMatrix();
}

}  // namespace stagehand
