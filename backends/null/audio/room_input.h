// A stand-in microphone in a room made from an impulse response: it hears the app's own output
// (the mono mix of what the device renders) convolved with the response, plus white noise at a
// level, so measurements run headless through the real output and capture paths. Each capture
// sample hears the output of the device's buffer length earlier (the output of the same render
// is mixed after the captures read), and the convolution adds its block: the total lag is
// latency() samples, always the same. Made on the main thread (the response is read, mixed to
// mono and resampled to the capture rate there); read on the audio thread, where it never
// blocks, locks or allocates.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/system/room_convolver.h"
#include "engine/audio/realtime/capture_input.h"

namespace stagehand {

namespace realtime {
class SampleTap;
}

class RoomInput final : public realtime::CaptureInput {
  public:
    // Null, with a log line, when the file cannot be read, holds no samples, there is no
    // output to hear or the capture is not at the output's rate (it hears the output sample for
    // sample); a response at another rate is resampled (and said so).
    static std::unique_ptr<RoomInput> open(const std::filesystem::path& file, int sampleRate,
                                           float noiseDbfs, const realtime::SampleTap* output,
                                           int bufferFrames, int outputRate);
    RoomInput(const std::vector<float>& response, float noiseDbfs,
              const realtime::SampleTap& output, int bufferFrames);

    std::size_t read(float* out, std::size_t wanted, std::size_t capacity) noexcept override;
    // Samples between an output sample and its direct hearing (before the response's own delay).
    int latency() const { return int(delay_) + convolver_.latency(); }

  private:
    static constexpr std::size_t kChunk = 1024;

    const realtime::SampleTap& output_;
    system::RoomConvolver convolver_;
    std::uint64_t delay_;
    float noise_;
    bool started_ = false;
    std::int64_t next_ = 0;  // the output frame heard next
    std::uint64_t random_ = 0x2545F4914F6CDD1Dull;
    std::vector<float> frames_, mono_, wet_;
};

}  // namespace stagehand
