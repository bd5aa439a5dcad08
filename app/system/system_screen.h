// The system measurement screen's controller. It plays the measurement signal through the app's
// output (a sound source with the generator as its feed, level and ramped mute of its own, a
// warning before it starts), takes the reference where the output leaves the mixer and the
// measurement from the microphone, and shows the three views: the transfer function (magnitude
// with coherence, phase; unreliable frequencies dim), the impulse response of the last sweep
// (linear or dB, its energy-time curve and the decay figures per octave band) and the delay
// finder (ms and metres at a set temperature, applied with one tap, tracked on request). Export
// writes the transfer function (CSV), the response (WAV) and the screen (PNG) into the
// measurement folder and opens it. Without an output or a microphone the screen stays up and
// says so. Main thread only; the scene owns the elements it links to.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/system/signal_generator.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

class CaptureReader;
class MeasurementPlot;
class SceneObject;
class SoundSource;
class TextLabel;
class UiImage;

namespace system {
class GeneratorFeed;
class SystemMeasurement;
}  // namespace system

enum class SystemView { Transfer, Impulse, Delay };
inline constexpr std::size_t kSystemViewCount = 3;

// The elements the screen shows its figures and choices in, linked by the scene.
struct SystemScreenElements {
    std::array<Ref<SceneObject>, kSystemViewCount> pages;
    std::array<Ref<UiImage>, kSystemViewCount> viewButtons;
    Ref<SoundSource> generator;  // plays the signal
    Ref<TextLabel> status;
    Ref<TextLabel> signalButton, levelText, startButton, muteButton;
    // Transfer function.
    Ref<MeasurementPlot> magnitude, phase;
    Ref<TextLabel> smoothingButton, averagingButton, thresholdButton, transferInfo;
    // Impulse response.
    Ref<MeasurementPlot> impulse, energyTime;
    Ref<TextLabel> scaleButton, zoomButton, sweepLengthButton, impulseInfo;
    std::array<Ref<TextLabel>, 6> decayColumns;  // band, EDT, T20, T30, C50, C80
    // Delay.
    Ref<TextLabel> delayMs, delayMetres, temperature, trackButton, delayInfo;
};

class SystemScreen : public Component {
    STAGEHAND_COMPONENT(SystemScreen)

  public:
    static constexpr float kRefreshSeconds = 0.1f;
    static constexpr int kClipSeconds = 10;  // of the capture; read every frame
    static constexpr double kLevelStepDb = 3;
    static constexpr int kPlotColumns = 480;  // points across a plot

    SystemScreenElements elements;  // set by the scene
    // The sweep played by "Sweep" (its analysis needs SystemMeasurement::kResponseSeconds more).
    system::SweepSettings sweep;

    SystemScreen();
    // A copy links the same elements and measures nothing until it starts.
    SystemScreen(const SystemScreen& other);
    ~SystemScreen() override;

    // ---- Actions ----
    void selectView(SystemView view);
    void nextSignal();
    void changeLevel(double stepDb);
    // Warns (the level and the ramp-up), then starts; or stops when playing.
    void askStart();
    void start();
    void stop();
    void toggleMute();
    void nextSmoothing();
    void nextAveraging();
    void nextThreshold();
    void toggleScale();
    void nextZoom();
    // The sweep's next length (1, 2, 5, 10, 20 s), for the next start.
    void nextSweepLength();
    void changeTemperature(double stepCelsius);
    // Finds the delay in the current averages and takes it out of the phase.
    void applyDelay();
    void toggleTracking();
    void exportMeasurement();

    // ---- What it shows ----
    bool playing() const { return playing_; }
    system::SignalKind signal() const { return kind_; }
    double levelDbfs() const { return levelDbfs_; }
    const system::SystemMeasurement* measurement() const { return measurement_.get(); }

    void onStart() override;
    void onFrame() override;
    void onDestroyed() override;

  private:
    void takeStreams();
    void refresh();
    void refreshTransfer();
    void refreshImpulse();
    void refreshDelay();
    void refreshButtons();
    void say(const std::string& text);

    std::unique_ptr<system::SystemMeasurement> measurement_;
    std::unique_ptr<CaptureReader> microphone_;
    std::shared_ptr<system::GeneratorFeed> feed_;
    int rate_ = 0;
    bool output_ = false;  // an output device runs
    bool heard_ = false;   // a microphone capture runs
    bool playing_ = false;
    bool muted_ = false;
    system::SignalKind kind_ = system::SignalKind::Pink;
    double levelDbfs_ = -20;
    SystemView view_ = SystemView::Transfer;
    std::size_t smoothing_ = 3;  // 1/12 octave
    std::size_t averaging_ = 1;
    std::size_t threshold_ = 1;
    bool dbScale_ = true;
    std::size_t zoom_ = 1;
    bool sweepShown_ = false;  // the last sweep's analysis is on screen
    float sinceRefresh_ = 0;
    bool exportPending_ = false;
    std::filesystem::path exportFolder_;
    std::vector<std::string> exported_;

    // The reference (the output, mono) and the measurement not yet paired.
    std::uint64_t referenceNext_ = 0;
    std::vector<float> stereo_, reference_, measured_;
    std::vector<float> plotScratch_;
};

}  // namespace stagehand
