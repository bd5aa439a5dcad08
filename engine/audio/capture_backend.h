// Where microphone input comes from: the platform's capture devices, or a generator standing in
// for one in headless runs and tests. Main thread; backends implement it (SDL2 capture, the
// generators of the null backend). Streams it opens are owned by the caller.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/realtime/capture_input.h"

namespace stagehand::realtime {
class SampleTap;
}

namespace stagehand {

class CaptureBackend {
  public:
    virtual ~CaptureBackend() = default;
    // The capture devices by name; the first is the default.
    virtual std::vector<std::string> deviceNames() = 0;
    // Opens a device (empty name: the default) delivering mono samples at sampleRate. Null, with
    // a log line, when it cannot be opened.
    virtual std::unique_ptr<realtime::CaptureInput> open(const std::string& device,
                                                         int sampleRate) = 0;
    // The app's total output, the device's buffer length and rate, for a stand-in microphone
    // that hears it; given by the audio system before any open. Ignored by real devices.
    virtual void setOutputMonitor(const realtime::SampleTap* /*output*/, int /*bufferFrames*/,
                                  int /*outputRate*/) {}
};

}  // namespace stagehand
