// A stand-in microphone that hears a sound file over and over: the file is read once when the
// input is made (mixed to mono and resampled to the capture rate) and played from memory. Made
// on the main thread, read on the audio thread; it owns its samples.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/realtime/capture_input.h"

namespace stagehand {

class FileInput final : public realtime::CaptureInput {
  public:
    // Null, with a log line, when the file cannot be read or is empty.
    static std::unique_ptr<FileInput> open(const std::filesystem::path& file, int sampleRate);
    explicit FileInput(std::vector<float> mono) : samples_(std::move(mono)) {}
    std::size_t read(float* out, std::size_t wanted, std::size_t capacity) noexcept override;

  private:
    std::vector<float> samples_;
    std::size_t cursor_ = 0;
};

// Mono mix of interleaved samples, resampled linearly from one rate to another.
std::vector<float> monoAtRate(const std::vector<float>& interleaved, int channels, int fromRate,
                              int toRate);

}  // namespace stagehand
