// The sound level meter screen's controller: feeds the live measurement from the meter's
// microphone every frame and shows it (the large reading, Lmax and LCpeak, the "uncalibrated"
// badge, the event limit with its forecast and window bar, the ten-minute history, the
// one-third-octave bars), and runs the screen's actions: weighting and time weighting, limit
// presets, calibration against a 94 or 114 dB reference (the offset goes to the settings
// store), the per-second log, reset and export of the log. The self-test page has a component of
// its own (SelfTestPage). Main thread only; the scene owns the elements it links to.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/meter/frequency_weighting.h"
#include "app/meter/meter_texts.h"
#include "app/meter/third_octave_bank.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

namespace meter {
class LiveMeter;
}
class HistoryGraph;
class CaptureReader;
class SceneObject;
class TextLabel;
class UiImage;
class UiRect;

// The elements the screen shows its figures and choices in, linked by the scene.
struct MeterScreenElements {
    Ref<TextLabel> readingLabel, readingValue, maxText, peakText, leqText;
    Ref<TextLabel> rateButton;  // the display rate's caption
    Ref<UiImage> holdButton;    // lit while the reading is held
    Ref<SceneObject> badge;     // "uncalibrated"
    Ref<SceneObject> overload;  // "OVERLOAD", shown from the first clipped sample to the reset
    Ref<TextLabel> fault;       // a line about samples that were not finite; empty without
    Ref<TextLabel> limitLabel, limitValue, limitWindow, forecast;
    Ref<UiImage> limitPanel;    // red over the limit until acknowledged
    Ref<SceneObject> limitAck;  // the "OK" that acknowledges it, shown while red
    Ref<UiRect> windowFill;     // grows over windowTrackWidth
    float windowTrackWidth = 1000;
    Ref<HistoryGraph> graph;
    Ref<TextLabel> graphTop, graphBottom;
    std::vector<Ref<UiRect>> bars;  // 25 Hz ... 16 kHz
    float barsHeight = 300;
    Ref<TextLabel> status, logButton;
    Ref<TextLabel> calibration;   // the offset in use and its date
    Ref<SceneObject> undoButton;  // "Undo calibration", shown while there is one to undo
    Ref<TextLabel> rangeButton;   // the top of the microphone's linear range in use
    std::array<Ref<UiImage>, meter::kWeightingCount> weightingButtons;  // in table order
    std::array<Ref<UiImage>, 3> timeButtons;                            // F, S, Leq
    std::array<Ref<UiImage>, 3> limitButtons;
};

class MeterScreen : public Component {
    STAGEHAND_COMPONENT(MeterScreen)

  public:
    static constexpr float kRefreshSeconds = 0.1f;  // of the figures on screen
    // The rates the large reading may change at (the maxima and the peak follow every refresh).
    static constexpr std::array<float, 3> kDisplaySeconds = {0.1f, 0.5f, 1.0f};
    static constexpr std::size_t kDefaultDisplayRate = 2;  // 1 s: a steady figure to read
    static constexpr float kAlarmVibrationSeconds = 0.8f;  // when the limit is first passed
    static constexpr int kSampleRate = 48000;  // of the capture: a rate the core weights
    static constexpr int kClipSeconds = 10;    // read every frame, so nothing is lost

    MeterScreenElements elements;  // set by the scene

    MeterScreen();
    // A copy links the same elements and measures nothing until it starts.
    MeterScreen(const MeterScreen& other);
    ~MeterScreen() override;

    // ---- Actions ----
    void selectWeighting(meter::Weighting weighting);
    void selectTime(TimeWeighting time);
    void selectIntegrated();
    void selectLimit(std::size_t preset);
    // The next display rate of the large reading, after the last the first.
    void nextDisplayRate();
    // Holds the large reading as it is, or lets it follow again.
    void toggleHold();
    void calibrate(double referenceDb);
    // Puts the calibration before the last one back.
    void undoCalibration();
    void toggleLog();
    // Asks, then starts a new measurement.
    void askReset();
    void resetMeasurement();
    // The user saw the limit exceeded: the panel returns to normal until the next time.
    void acknowledgeLimit();
    void exportLog();
    // The summary of the current (or last) log in a message box.
    void showReport();
    // The next top of the microphone's linear range (kMicLinearRangeTops), stored.
    void nextMicRange();
    // Imports the microphone correction from micCorrectionImportPath, or (with one in use)
    // offers to measure without it; asks first either way.
    void chooseMicCorrection();
    // The screen's help text in a message box.
    void showHelp();

    // ---- What it shows ----
    meter::Weighting weighting() const { return weighting_; }
    bool calibrated() const { return calibrated_; }
    bool limitAlarm() const { return limitAlarm_; }
    const meter::LiveMeter* live() const { return live_.get(); }
    meter::LiveMeter* live() { return live_.get(); }

    void onStart() override;
    void onFrame() override;
    void onDestroyed() override;

  private:
    void refresh();
    void refreshLimit();
    void refreshHistory();
    void refreshBars();
    void refreshButtons();
    void finishCalibration();
    void saveCalibration(double offsetDb);
    void refreshCalibration();
    void say(const std::string& text);
    void applyMicCorrection();

    std::unique_ptr<meter::LiveMeter> live_;
    std::unique_ptr<CaptureReader> microphone_;
    meter::Weighting weighting_ = meter::Weighting::A;
    TimeWeighting time_ = TimeWeighting::Fast;
    ReadingKind kind_ = ReadingKind::TimeWeighted;
    std::size_t limitPreset_ = 0;
    double calibrationReference_ = 0;
    bool calibrated_ = false;
    bool heard_ = false;          // a microphone capture is running
    bool logging_ = false;        // a log was started and not stopped from here
    bool limitAlarm_ = false;     // the limit was exceeded and the user has not acknowledged it
    bool limitExceeded_ = false;  // at the last refresh
    float sinceRefresh_ = 0;
    std::size_t displayRate_ = kDefaultDisplayRate;
    float sinceReading_ = 0;
    bool readingDue_ = true;  // the large reading changes at the next refresh
    bool hold_ = false;
    double rangeTop_ = 102;    // of the microphone's linear range, dB SPL
    bool aboveRange_ = false;  // the level was above it at the last refresh
    std::vector<float> historyLevels_;
};

}  // namespace stagehand
