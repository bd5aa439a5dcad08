// The analyzer screen's graph: a bar per band of the live levels, the peak hold as a mark over
// each bar, a stored trace as a line in its colour, the difference live − trace as bars about
// a 0 dB line, or the spectrogram's texture over the whole band range; grid lines at the labelled
// frequencies and every 10 dB, and the cursor. Drawn with DrawGL in a screen pass just before the
// UI, over the element's rectangle. The frequency axis is logarithmic; the view (lowHz..highHz,
// bottomDb..topDb) pans by a drag and zooms by zoom(), within limits. A tap sets the cursor
// frequency. Main thread only.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "app/rta/rta_bands.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_service.h"
#include "engine/ui/pointer_target.h"

namespace stagehand {

class DrawContext;
class PinchRecognizer;
class Texture;

class RtaGraph : public Component, public PointerTarget {
    STAGEHAND_COMPONENT(RtaGraph)

  public:
    static constexpr int kSortKey = 90;
    static constexpr double kMinHz = 16, kMaxHz = 24000;  // the widest view
    static constexpr double kMinOctaves = 1;              // the narrowest
    static constexpr float kMinRangeDb = 20, kMaxRangeDb = 160;
    static constexpr float kDifferenceRangeDb = 30;  // the difference view: ± this about 0 dB

    // Set by the screen: bands and the levels to show (dB), the peaks and a trace at the bands
    // (NaN where there is none).
    std::vector<rta::Band> bands;
    std::vector<float> levels, peaks, trace;
    bool showPeaks = true;
    bool difference = false;  // levels − trace about 0 dB
    Color barColor{0.25f, 0.75f, 1.0f, 1}, peakColor{1, 1, 1, 0.9f}, traceColor{1, 0.6f, 0.1f, 1};
    Color groundColor{0.02f, 0.02f, 0.03f, 1}, gridColor{1, 1, 1, 0.14f},
        cursorColor{1, 1, 0.3f, 1};
    double lowHz = 20, highHz = 20000;
    float bottomDb = -100, topDb = 0;
    double cursorHz = 0;  // 0: none
    // The spectrogram instead of the bars: one texture, a column per time step (a ring; the
    // newest at spectrogramNewest goes to the right edge), a row per band from 20 Hz up.
    std::shared_ptr<Texture> spectrogram;
    std::size_t spectrogramNewest = 0;
    bool showSpectrogram = false;
    std::function<void(double hz)> onCursor;

    RtaGraph() = default;
    // A copy draws nothing until it starts.
    RtaGraph(const RtaGraph& other);

    void onStart() override;
    void onDestroyed() override;

    // 0..1 across the graph for a frequency in the view, and back.
    double xOf(double hz) const { return std::log(hz / lowHz) / std::log(highHz / lowHz); }
    double hzAt(double x) const { return lowHz * std::pow(highHz / lowHz, x); }
    // Zooms both axes about the middle by factor (below 1 zooms in), within the limits.
    void zoom(double factor);
    // Moves the view by a fraction of its width and height, within the limits.
    void pan(double dx, double dy);

    bool acceptsPress() const override { return true; }
    bool acceptsDrag() const override { return true; }
    void pressed(const PointerEvent& e) override;
    void dragged(const PointerEvent& e) override;

  private:
    void draw(DrawContext& context, PixelSize screen);
    Rect box(const ScreenSpace& space) const;

    OverlayRegistration overlay_;
    std::shared_ptr<PinchRecognizer> pinch_;
    std::vector<double> gridHz_;  // the labelled frequencies in the view, kept until it moves
    double gridLowHz_ = 0, gridHighHz_ = 0;
};

}  // namespace stagehand
