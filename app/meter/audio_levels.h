// The microphone level meter of a screen: captures the default microphone into a looping 1 s clip
// at 44100 Hz through the measuring screens' capture reader and plays the clip through the
// scene's sound source (into the muted "Meter" mixer group, so the speakers do not feed it back;
// the source's spectrum is what the screen's visuals show). Every captured sample goes through the
// A-weighting filter once, in order, as it arrives; every 0.3 s the newest 2048 weighted samples
// give the reading. With the meter's stored calibration it reads dB SPL (20·log10(RMS) plus the
// offset, "dB SPL 94.0"); without one, 20·log10(RMS / refValue) as "dB -3.0", the reference set by
// the screen's control; with no signal (nothing captured, or only exact zeros) "dB --.-". For the
// first 2 s of check time it also checks that the microphone delivers anything; when it does not,
// it shows the object's hint once per run, whose close opens this app's page in the system
// settings. It also sets the gain (`scale`) of the scene's spectrum filter, 2 at start. Main
// thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/capture/capture_reader.h"
#include "app/meter/a_weight.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

class Message;
class SoundSource;
class SpectrumFilter;
class TextLabel;

class AudioLevels : public Component {
    STAGEHAND_COMPONENT(AudioLevels)

  public:
    static constexpr float kRefreshSeconds = 0.3f;
    static constexpr float kCheckSeconds = 2.0f;
    static constexpr int kClipSeconds = 1;
    static constexpr int kCaptureRate = 44100;
    // Bound of the wait for a capture's first sample on later visits.
    static constexpr float kCaptureWaitSeconds = 0.5f;
    static constexpr float kStartSensitivity = 2.0f;
    // The mixer group the meter's source plays into: muted, so the microphone is not heard.
    static constexpr const char* kMeterGroup = "Meter";
    static constexpr const char* kNotHearingText =
        "Not hearing audio. Did you enable the microphone in settings for this app?";

    Ref<SoundSource> audioSource;
    Ref<TextLabel> dbText;
    std::int32_t qSamples = 2048;
    std::vector<float> samples;
    float refValue = 0.1f;
    float rmsValue = 0;
    float splValue = 0;
    // For the whole run of the app, seen by every later visit to the screen.
    static inline bool micNotAvailable = false;
    static inline bool micReady = false;
    float checkMicTime = 0;
    float counter = 0;
    Ref<Message> message;
    AWeight aWeight;
    Ref<SpectrumFilter> spectrumFilter;
    // The sound level meter's calibration offset (dB SPL at an RMS of full scale), read from the
    // settings store at start; none until the meter has been calibrated.
    std::optional<double> calibrationOffset;

    // One measurement: the newest weighted samples into `samples`, the figure into splValue.
    void CalcLevels();
    // RMS of buffer[offset .. offset + length), the window clamped to the buffer; NaN when it is
    // empty. Also stored in rmsValue.
    float ComputeRMS(std::span<const float> buffer, std::int32_t offset, std::int32_t length);
    // 20·log10(RMS / refValue) of that window: a decibel of an amplitude ratio.
    float ComputeDB(std::span<const float> buffer, std::int32_t offset, std::int32_t length);
    // Whether the last measurement heard the microphone: any non-zero sample before weighting
    // (the filter's own offset keeps its output off zero even for a silent capture).
    bool CheckMicrophone() const { return heard_; }
    // The reference in units of 1e-9 (a control's number).
    void SetRefValue(float value) { refValue = value * 1e-9f; }
    float GetRefValue() const { return refValue / 1e-9f; }
    void SetSpectrumSensitivity(float val);
    // Opens this app's page in the system settings (a log line on a desktop).
    static void GotoSettings();

    // The text shown for a figure: "dB SPL " (calibrated) or "dB " and one decimal in the user's
    // number format; "--.-" for no figure (no signal).
    static std::string readingText(std::optional<float> figure, bool calibrated);
    // The capture the meter reads.
    const CaptureReader& capture() const { return capture_.reader; }

    // One frame of `seconds`: weighting what was captured, the refresh of the reading and the
    // microphone check.
    void step(float seconds);

    void onStart() override;
    void onFrame() override;

  private:
    // A capture reader that copies as none: a copy links the same elements and captures nothing
    // until it starts.
    struct Capture {
        CaptureReader reader;
        Capture() = default;
        Capture(const Capture&) {}
        Capture& operator=(const Capture&) = delete;
    };

    void startCapture();
    // Weights every sample captured since the last frame into the window.
    void weighCaptured();

    Capture capture_;
    std::vector<float> scratch_;      // the frame's samples, weighted in place
    std::vector<float> weighted_;     // ring of the newest qSamples weighted samples
    std::uint64_t weighedCount_ = 0;  // samples weighted so far
    std::uint64_t lastSound_ = 0;     // 1 + the stream index of the newest non-zero sample
    bool heard_ = false;
};

}  // namespace stagehand
