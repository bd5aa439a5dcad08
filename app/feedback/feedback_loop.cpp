// The trainer's feedback loop; see feedback_loop.h.
#include "app/feedback/feedback_loop.h"

#include <algorithm>
#include <cmath>

#include "app/feedback/sections.h"

namespace stagehand {

FeedbackLoop::FeedbackLoop(const RoomModel& room) : room_(room), strip_(room.sampleRate) {
    room_.delaySamples = std::max(room_.delaySamples, 1);
    std::size_t size = 1;
    while (size <= std::size_t(room_.delaySamples)) size *= 2;
    sent_.assign(size, 0.0);
    mask_ = size - 1;
    for (std::size_t i = 0; i < RoomModel::kResonances; ++i)
        resonances_[i] =
            bandPassSection(room_.resonances[i].frequency, room_.resonances[i].q, room_.sampleRate);
    release_ = 1 - std::exp(-1.0 / (double(kReleaseSeconds) * room_.sampleRate));
    setFader(faderDb_);
}

void FeedbackLoop::setFader(float decibels) {
    faderDb_ = decibels;
    fader_ = std::pow(10.0, double(decibels) / 20);
}

void FeedbackLoop::reset() {
    std::fill(sent_.begin(), sent_.end(), 0.0);
    for (meter::Biquad& r : resonances_) r.clear();
    strip_.clear();
    limiterGain_ = 1;
}

void FeedbackLoop::process(std::span<const float> source, std::span<float> out) noexcept {
    const std::size_t count = std::min(source.size(), out.size());
    const std::size_t delay = std::size_t(room_.delaySamples);
    for (std::size_t n = 0; n < count; ++n) {
        // Back from the PA through the room.
        const double heard = sent_[(write_ - delay) & mask_];
        double back = room_.leak * heard;
        for (std::size_t i = 0; i < RoomModel::kResonances; ++i)
            back += room_.resonances[i].gain * resonances_[i].step(heard);
        // Through the strip to the PA, under the ceiling: the gain drops at once to what keeps
        // the sample under it and recovers over the release time.
        const double x = fader_ * strip_.process(double(source[n]) + back);
        const double size = std::fabs(x);
        const double allowed = size > double(kCeiling) ? double(kCeiling) / size : 1.0;
        limiterGain_ = std::min(allowed, limiterGain_ + (1 - limiterGain_) * release_);
        const double y = x * limiterGain_;
        sent_[write_ & mask_] = y;
        ++write_;
        out[n] = float(y);
    }
}

}  // namespace stagehand
