// The microphone level meter of a screen: captures the default microphone into a looping 1 s clip
// at 44100 Hz, plays it through the scene's sound source (into the muted "Meter" mixer group, so
// the speakers do not feed it back), and every 0.3 s A-weights the newest 2048 samples that source
// plays and shows 10·log10(RMS / refValue) as "dB SPL 5.5". For the first 2 s of check time it
// also checks that the microphone delivers anything; when it does not, it shows the object's hint
// once per run, whose close opens this app's page in the system settings. It also sets the gain
// (`scale`) of the scene's spectrum filter, 2 at start. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

    // One measurement: read the source's newest samples, weight them, store the figure.
    void CalcLevels();
    // RMS of buffer[offset .. offset + length), the window clamped to the buffer; NaN when it is
    // empty. Also stored in rmsValue.
    float ComputeRMS(std::span<const float> buffer, std::int32_t offset, std::int32_t length);
    // 10·log10(RMS / refValue) of that window.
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

    // The text shown for a figure: "dB SPL " and one decimal in the user's number format.
    static std::string readingText(float spl);

    // One frame of `seconds`: the refresh of the reading and the microphone check.
    void step(float seconds);

    void onStart() override;
    void onFrame() override;

  private:
    void startCapture();

    bool heard_ = false;
};

}  // namespace stagehand
