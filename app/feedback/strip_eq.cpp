// The trainer strip's equaliser; see strip_eq.h.
#include "app/feedback/strip_eq.h"

#include <algorithm>

#include "app/feedback/sections.h"

namespace stagehand {

StripEq::StripEq(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 48000) {
    setHighPass(kHighPassHz);
}

void StripEq::setHighPass(double frequency) {
    highPassOn_ = frequency > 0;
    if (highPassOn_) highPass_ = highPassSection(frequency, sampleRate_);
}

void StripEq::setNotch(std::size_t index, const NotchSetting& notch) {
    if (index >= kNotches) return;
    NotchSetting n = notch;
    n.depth = std::min(n.depth, 0.0f);
    notches_[index] = n;
    const meter::Biquad old = sections_[index];
    sections_[index] =
        n.on ? peakingSection(n.frequency, n.q, n.depth, sampleRate_) : meter::Biquad{};
    // A notch moved while it plays keeps its state, so the change does not click.
    sections_[index].s1 = old.s1;
    sections_[index].s2 = old.s2;
    active_ = 0;
    for (std::size_t i = 0; i < kNotches; ++i)
        if (notches_[i].on && notches_[i].depth < 0) order_[active_++] = i;
}

std::size_t StripEq::notchesOn() const {
    return std::size_t(std::count_if(notches_.begin(), notches_.end(),
                                     [](const NotchSetting& n) { return n.on && n.depth < 0; }));
}

void StripEq::clear() {
    highPass_.clear();
    for (meter::Biquad& s : sections_) s.clear();
}

std::complex<double> StripEq::notchResponse(double frequency) const {
    std::complex<double> h = 1;
    for (std::size_t i = 0; i < active_; ++i)
        h *= responseAt(sections_[order_[i]], frequency, sampleRate_);
    return h;
}

std::complex<double> StripEq::response(double frequency) const {
    const std::complex<double> h = notchResponse(frequency);
    return highPassOn_ ? h * responseAt(highPass_, frequency, sampleRate_) : h;
}

}  // namespace stagehand
