// A capture backend made of one stand-in microphone chosen on the command line (--mic): a sine,
// pink noise, a looped file, silence, or none at all (no devices). Its inputs follow the output
// clock, so with the offline device every run hears the same samples. Main thread; the streams
// it opens are owned by the caller.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_options.h"
#include "engine/audio/capture_backend.h"

namespace stagehand {

class GeneratedCapture final : public CaptureBackend {
  public:
    // A "platform" choice is taken as silence here (there is no platform microphone).
    explicit GeneratedCapture(MicrophoneInput input);

    std::vector<std::string> deviceNames() override;
    std::unique_ptr<realtime::CaptureInput> open(const std::string& device,
                                                 int sampleRate) override;
    void setOutputMonitor(const realtime::SampleTap* output, int bufferFrames,
                          int outputRate) override {
        output_ = output;
        bufferFrames_ = bufferFrames;
        outputRate_ = outputRate;
    }

  private:
    MicrophoneInput input_;
    std::string deviceName_;  // empty: no device
    const realtime::SampleTap* output_ = nullptr;
    int bufferFrames_ = 0;
    int outputRate_ = 0;
};

}  // namespace stagehand
