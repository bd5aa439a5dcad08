// Starts microphone capture into the sound source on its object, at creation (when
// listenOnAwake), so the source plays, and a spectrum source analyses, the microphone.
//
// Capture goes into a looping 10 s clip at 44100 Hz from the first listed device. Waiting for the
// device's first samples is bounded: a device that renders in step with the frames (headless
// runs) cannot deliver before the frame ends, so no wait is made; otherwise the wait ends after
// kCaptureWaitSeconds with a log line and playback starts anyway (the clip fills when samples
// come). Main thread only.
#pragma once

#include <string_view>

#include "engine/core/component.h"

namespace stagehand {

class AudioSystem;

class InputDevice : public Component {
    STAGEHAND_COMPONENT(InputDevice)

  public:
    static constexpr float kCaptureWaitSeconds = 0.5f;
    static constexpr int kClipSeconds = 10;
    static constexpr int kCaptureRate = 44100;

    bool listenOnAwake = true;

    // True when capture and playback were started; false, with no other effect, without a
    // capture device or a sound source on this object.
    bool Listen();

    void onCreated() override;
};

// Waits at most maxSeconds for a capture of `device` to report a position above 0. True when it
// did; false at once for a frame-driven output (its captures advance with the frames). Logs
// when the bound is reached.
bool waitForCapture(AudioSystem& audio, std::string_view device, float maxSeconds);

}  // namespace stagehand
