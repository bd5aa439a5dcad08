// The looping file stand-in microphone; see file_input.h. read() runs on the audio thread.
#include "backends/null/audio/file_input.h"

#include <cmath>
#include <span>

#include "engine/audio/sound_file.h"
#include "engine/core/log.h"

namespace stagehand {

std::vector<float> monoAtRate(const std::vector<float>& interleaved, int channels, int fromRate,
                              int toRate) {
    const std::size_t c = std::size_t(std::max(channels, 1));
    const std::size_t frames = interleaved.size() / c;
    std::vector<float> mono(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (std::size_t ch = 0; ch < c; ++ch) sum += interleaved[f * c + ch];
        mono[f] = sum / float(c);
    }
    if (fromRate == toRate || fromRate <= 0 || toRate <= 0 || frames == 0) return mono;
    const auto outFrames = static_cast<std::size_t>(std::floor(double(frames) * toRate / fromRate));
    std::vector<float> out(outFrames);
    const double step = double(fromRate) / toRate;
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double at = double(i) * step;
        const auto i0 = static_cast<std::size_t>(at);
        const std::size_t i1 = (i0 + 1) % frames;  // the file loops
        const auto frac = static_cast<float>(at - double(i0));
        out[i] = mono[i0] + frac * (mono[i1] - mono[i0]);
    }
    return out;
}

std::unique_ptr<FileInput> FileInput::open(const std::filesystem::path& file, int sampleRate) {
    auto clip = readSoundFile(file, file.filename().string());
    if (!clip) return nullptr;  // logged
    if (clip->frames() == 0) {
        log::error("Microphone file '" + file.string() + "' holds no samples");
        return nullptr;
    }
    std::vector<float> interleaved(clip->samples().begin(), clip->samples().end());
    return std::make_unique<FileInput>(
        monoAtRate(interleaved, clip->channels(), clip->sampleRate(), sampleRate));
}

std::size_t FileInput::read(float* out, std::size_t wanted, std::size_t) noexcept {
    if (samples_.empty()) {
        for (std::size_t i = 0; i < wanted; ++i) out[i] = 0;
        return wanted;
    }
    for (std::size_t i = 0; i < wanted; ++i) {
        out[i] = samples_[cursor_];
        if (++cursor_ == samples_.size()) cursor_ = 0;
    }
    return wanted;
}

}  // namespace stagehand
