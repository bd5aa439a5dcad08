// The room stand-in microphone; see room_input.h. read() runs on the audio thread.
#include "backends/null/audio/room_input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "backends/null/audio/file_input.h"
#include "engine/audio/realtime/sample_tap.h"
#include "engine/audio/sound_file.h"
#include "engine/core/log.h"

namespace stagehand {

namespace {

// Linear interpolation to the new rate, silence past the end (a response does not loop), each
// sample scaled for the span of time it now stands for.
std::vector<float> resampledResponse(const std::vector<float>& in, int fromRate, int toRate) {
    const double step = double(fromRate) / double(toRate);
    const auto frames = std::size_t(std::ceil(double(in.size()) / step));
    const auto scale = float(step);
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double at = double(i) * step;
        const auto i0 = std::size_t(at);
        const auto frac = float(at - double(i0));
        const float a = i0 < in.size() ? in[i0] : 0.0f;
        const float b = i0 + 1 < in.size() ? in[i0 + 1] : 0.0f;
        out[i] = scale * (a + frac * (b - a));
    }
    return out;
}

}  // namespace

std::unique_ptr<RoomInput> RoomInput::open(const std::filesystem::path& file, int sampleRate,
                                           float noiseDbfs, const realtime::SampleTap* output,
                                           int bufferFrames, int outputRate) {
    if (!output) {
        log::error("Room microphone has no output to hear; there is no microphone");
        return nullptr;
    }
    if (sampleRate != outputRate) {
        log::error("Room microphone cannot capture at " + std::to_string(sampleRate) +
                   " Hz: it hears the output at " + std::to_string(outputRate) +
                   " Hz; there is no microphone");
        return nullptr;
    }
    auto clip = readSoundFile(file, file.filename().string());
    if (!clip) return nullptr;  // logged
    if (clip->frames() == 0) {
        log::error("Room impulse response '" + file.string() +
                   "' holds no samples; there is no "
                   "microphone");
        return nullptr;
    }
    std::vector<float> interleaved(clip->samples().begin(), clip->samples().end());
    std::vector<float> response = monoAtRate(interleaved, clip->channels(), 1, 1);
    if (clip->sampleRate() != sampleRate) {
        response = resampledResponse(response, clip->sampleRate(), sampleRate);
        log::warning("Room impulse response '" + file.string() + "' is at " +
                     std::to_string(clip->sampleRate()) + " Hz; resampled to " +
                     std::to_string(sampleRate) + " Hz");
    }
    if (response.empty()) {
        log::error("Room impulse response '" + file.string() +
                   "' holds no samples; there is no "
                   "microphone");
        return nullptr;
    }
    auto input = std::make_unique<RoomInput>(response, noiseDbfs, *output, bufferFrames);
    log::info("Room microphone: " + std::to_string(response.size()) + "-sample response, noise " +
              std::to_string(int(std::lround(noiseDbfs))) + " dBFS, hears the output " +
              std::to_string(input->latency()) + " samples late");
    return input;
}

RoomInput::RoomInput(const std::vector<float>& response, float noiseDbfs,
                     const realtime::SampleTap& output, int bufferFrames)
    : output_(output),
      convolver_(response),
      delay_(std::uint64_t(std::max(bufferFrames, 1))),
      noise_(float(std::pow(10.0, double(noiseDbfs) / 20) * std::sqrt(3.0))),
      frames_(kChunk * 2),
      mono_(kChunk),
      wet_(kChunk) {}

std::size_t RoomInput::read(float* out, std::size_t wanted, std::size_t) noexcept {
    if (!started_) {
        // The first capture sample hears the output frame written one buffer before it.
        next_ = std::int64_t(output_.framesWritten()) - std::int64_t(delay_);
        started_ = true;
    }
    std::size_t done = 0;
    while (done < wanted) {
        const std::size_t n = std::min(kChunk, wanted - done);
        // Frames before the output's start are silence.
        const std::size_t before = next_ < 0 ? std::min(n, std::size_t(-next_)) : std::size_t(0);
        std::fill_n(mono_.begin(), before, 0.0f);
        if (before < n) {
            output_.copyRange(std::uint64_t(next_ + std::int64_t(before)), n - before,
                              frames_.data());
            for (std::size_t i = 0; i < n - before; ++i)
                mono_[before + i] = 0.5f * (frames_[2 * i] + frames_[2 * i + 1]);
        }
        convolver_.process(mono_.data(), wet_.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            random_ = random_ * 6364136223846793005ull + 1442695040888963407ull;
            const float uniform = float(double(random_ >> 11) * (2.0 / 9007199254740992.0) - 1.0);
            out[done + i] = wet_[i] + noise_ * uniform;
        }
        next_ += std::int64_t(n);
        done += n;
    }
    return wanted;
}

}  // namespace stagehand
