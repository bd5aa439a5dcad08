// The vocal microphone on the audio thread; see vocal_mic_insert.h.
#include "app/feedback/vocal_mic_insert.h"

#include <algorithm>

#include "engine/core/log.h"

namespace stagehand {

namespace {
constexpr std::size_t kQueuedChanges = 64;  // far more than a frame's taps can set
}

VocalMicInsert::VocalMicInsert(const RoomModel& room, std::uint32_t noiseSeed)
    : room_(room),
      strip_(room.sampleRate),
      changes_(kQueuedChanges),
      loop_(room),
      stage_(noiseSeed),
      faderSet_(loop_.fader()) {
    faderDb_.store(faderSet_, std::memory_order_relaxed);
}

void VocalMicInsert::setFader(float decibels) {
    faderDb_.store(decibels, std::memory_order_relaxed);
}

bool VocalMicInsert::setNotch(std::size_t index, const NotchSetting& notch) {
    if (index >= StripEq::kNotches) return false;
    if (!changes_.push({index, notch})) {
        log::warning("Vocal mic: the notch did not reach the audio thread (its queue is full)");
        return false;
    }
    strip_.setNotch(index, notch);
    return true;
}

void VocalMicInsert::process(float* interleaved, std::size_t frames) noexcept {
    NotchChange change;
    while (changes_.pop(change)) loop_.strip().setNotch(change.index, change.notch);
    if (const float fader = faderDb_.load(std::memory_order_relaxed); fader != faderSet_) {
        loop_.setFader(fader);
        faderSet_ = fader;
    }
    const float noise = noise_.load(std::memory_order_relaxed);
    // The singer: the two sides summed at equal power, so a centred mono clip comes back whole.
    constexpr float kEqualPower = 0.70710678f;
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(frames - done, realtime::kControlFrames);
        float* io = interleaved + 2 * done;
        for (std::size_t i = 0; i < n; ++i)
            mic_[i] = (io[2 * i] + io[2 * i + 1]) * kEqualPower + noise * stage_.next();
        loop_.process({mic_, n}, {pa_, n});
        for (std::size_t i = 0; i < n; ++i) io[2 * i] = io[2 * i + 1] = pa_[i];
        done += n;
    }
    limiter_.store(loop_.limiterGain(), std::memory_order_relaxed);
}

}  // namespace stagehand
