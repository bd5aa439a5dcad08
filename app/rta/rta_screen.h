// The measuring analyzer screen's controller ("RTA"): reads the microphone through the meter's
// gap-free capture every frame into the band analysis, with the meter's stored calibration (dB
// SPL) or none (dB re full scale, "uncalibrated"), and shows the bands, their peak hold and a
// stored trace or the difference from it on the graph, the axes' labels, the faults (overload,
// under range, no microphone) and the cursor's reading. Its actions choose the resolution (1/1 to
// 1/24 octave, or the narrowband view through one of four windows), the
// weighting, the averaging and the peak hold, freeze and reset, store a trace and pick the one
// shown, and export a CSV of the shown traces and a PNG of the screen into the meter's log
// folder. Main thread only; the scene owns the elements it links to.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/rta/rta_analysis.h"
#include "app/rta/spectrogram.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

namespace traces {
class TraceStore;
struct Trace;
}  // namespace traces
class CaptureReader;
class RtaGraph;
class TextLabel;
class Texture;
class UiRect;

struct RtaScreenElements {
    Ref<RtaGraph> graph;
    Ref<TextLabel> status, cursor, unit, badge;
    Ref<TextLabel> resolutionButton, weightingButton, averagingButton, peakButton, freezeButton,
        traceButton, viewButton;
    // The frequency axis's labels (at rta::axisFrequencies(16 Hz, 24 kHz)) and the level axis's
    // (bottom to top, evenly over the graph's height).
    std::vector<Ref<TextLabel>> frequencyLabels;
    std::vector<Ref<TextLabel>> levelLabels;
};

class RtaScreen : public Component {
    STAGEHAND_COMPONENT(RtaScreen)

  public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kClipSeconds = 10;
    // The peak hold choices: off, 2 s then 10 dB/s, held until reset.
    static constexpr std::size_t kPeakChoices = 3;
    // The spectrogram: the last 60 s, a column every 0.1 s.
    static constexpr std::size_t kSpectrogramColumns = 600;
    static constexpr double kSpectrogramColumnSeconds = 0.1;
    static constexpr double kCursorSeconds = 0.25;  // between refreshes of the cursor's figures

    enum class View { Levels, Difference, Spectrogram };

    RtaScreenElements elements;  // set by the scene
    // Where the traces live (the settings folder's "traces" when empty) and the exports go
    // (the meter's log folder when empty).
    std::filesystem::path traceFolder, exportFolder;

    RtaScreen();
    // A copy links the same elements and measures nothing until it starts.
    RtaScreen(const RtaScreen& other);
    ~RtaScreen() override;

    // ---- Actions ----
    void cycleResolution();
    void setResolution(rta::BandResolution resolution);
    // The narrowband view (a band a bin, levels of tones) through a window.
    void setNarrowband(rta::WindowKind window);
    void cycleWeighting();
    void cycleAveraging();
    void cyclePeakHold();
    void toggleFreeze();
    void reset();
    // Stores the shown trace (live levels) as "Trace N".
    void storeTrace();
    void storeAndShow(traces::Trace trace);
    // The next stored trace over the live one (after the last: none).
    void cycleTrace();
    // Deletes the trace shown (its file too).
    void deleteTrace();
    // Stores the power average of every stored trace as "Average of N" and shows it.
    void averageTraces();
    void resetPeaks();
    // Levels, the difference from the trace shown, the spectrogram, in turn.
    void cycleView();
    void setView(View view);
    void zoom(double factor);
    void setCursor(double hz);
    // Writes "rta-<time>.csv" (and "rta-<time>.png" with a screen) and opens the folder.
    void exportShown();

    const rta::RtaAnalysis* analysis() const { return analysis_.get(); }
    const traces::TraceStore* traces() const { return traces_.get(); }
    int shownTrace() const { return shownTrace_; }
    View view() const { return view_; }
    const std::string& statusText() const { return status_; }
    const std::string& cursorText() const { return cursorText_; }
    const std::filesystem::path& lastExport() const { return lastExport_; }

    void onStart() override;
    void onFrame() override;
    void onDestroyed() override;

  private:
    void rebuildAnalysis(rta::BandResolution resolution, std::optional<rta::WindowKind> window);
    void refreshGraph();
    void refreshTrace();
    void refreshLabels();
    void refreshButtons();
    void refreshCursor();
    void addSpectrogramColumn();
    void say(const std::string& text);

    std::unique_ptr<rta::RtaAnalysis> analysis_;
    std::unique_ptr<CaptureReader> microphone_;
    std::unique_ptr<traces::TraceStore> traces_;
    std::optional<double> calibration_;
    bool heard_ = false, overload_ = false, underRange_ = false;
    std::size_t peakChoice_ = 1;
    int shownTrace_ = -1;
    View view_ = View::Levels;
    std::unique_ptr<rta::Spectrogram> spectrogram_;
    std::shared_ptr<Texture> spectrogramTexture_;
    std::vector<rta::Rgba> column_;
    double sinceColumn_ = 0, sinceCursor_ = 0;
    int shownFaults_ = -1;
    bool spectrogramLabelled_ = false;
    std::string shownMessage_;
    double cursorHz_ = 0;
    std::string status_, cursorText_, message_;
    std::filesystem::path lastExport_;
    double shownLowHz_ = 0, shownHighHz_ = 0;
    float shownBottomDb_ = 1, shownTopDb_ = 0;
};

}  // namespace stagehand
