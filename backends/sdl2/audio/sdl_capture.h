// Microphones through SDL2: lists the capture devices and opens one as a mono float stream at the
// asked rate. SDL's capture thread pushes samples into a preallocated lock-free queue that the
// audio thread drains. Main thread, except the stream's read() (audio thread) and its SDL callback
// (SDL's capture thread). Destroying a stream closes its device, joining SDL's capture thread.
#pragma once

#include <string>
#include <vector>

#include "backends/sdl2/audio/sdl_audio_subsystem.h"
#include "engine/audio/capture_backend.h"

namespace stagehand::sdl2 {

class Capture final : public CaptureBackend {
  public:
    std::vector<std::string> deviceNames() override;
    std::unique_ptr<realtime::CaptureInput> open(const std::string& device,
                                                 int sampleRate) override;

  private:
    AudioSubsystem subsystem_;
};

}  // namespace stagehand::sdl2
