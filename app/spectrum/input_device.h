// Starts microphone capture into the sound source on its object, at creation (when
// listenOnAwake), so the source plays, and a spectrum source analyses, the microphone.
//
// Capture goes into a looping 10 s clip at 44100 Hz from the first listed device, through the
// measuring screens' capture reader, which owns it: it ends when the component goes. Waiting for
// the device's first samples is bounded: a device that renders in step with the frames
// (headless runs) cannot deliver before the frame ends, so no wait is made; otherwise the wait
// ends after kCaptureWaitSeconds with a log line and playback starts anyway (the clip fills when
// samples come). Main thread only.
#pragma once

#include <memory>

#include "app/capture/capture_reader.h"
#include "engine/core/component.h"

namespace stagehand {

class InputDevice : public Component {
    STAGEHAND_COMPONENT(InputDevice)

  public:
    static constexpr float kCaptureWaitSeconds = 0.5f;
    static constexpr int kClipSeconds = 10;
    static constexpr int kCaptureRate = 44100;

    bool listenOnAwake = true;

    InputDevice() = default;
    // A copy listens anew (at its own creation); it shares no capture.
    InputDevice(const InputDevice& other) : Component(other), listenOnAwake(other.listenOnAwake) {}

    // True when capture and playback were started; false, with no other effect, without a
    // capture device or a sound source on this object.
    bool Listen();
    // The capture (off until Listen succeeds), for whether it still runs.
    const CaptureReader& capture() const { return capture_; }

    void onCreated() override;

  private:
    CaptureReader capture_;
};

}  // namespace stagehand
