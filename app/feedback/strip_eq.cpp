// The trainer strip's equaliser; see strip_eq.h.
#include "app/feedback/strip_eq.h"

#include <algorithm>

#include "app/feedback/sections.h"

namespace stagehand {

StripEq::StripEq(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 48000) {
    setHighPass(kHighPassHz);
}

// The stage list points into the object itself: a copy makes its own.
StripEq::StripEq(const StripEq& other)
    : sampleRate_(other.sampleRate_),
      highPassOn_(other.highPassOn_),
      highPass_(other.highPass_),
      notches_(other.notches_),
      sections_(other.sections_),
      order_(other.order_),
      active_(other.active_) {
    gatherStages();
}

StripEq& StripEq::operator=(const StripEq& other) {
    if (this == &other) return *this;
    sampleRate_ = other.sampleRate_;
    highPassOn_ = other.highPassOn_;
    highPass_ = other.highPass_;
    notches_ = other.notches_;
    sections_ = other.sections_;
    order_ = other.order_;
    active_ = other.active_;
    gatherStages();
    return *this;
}

void StripEq::gatherStages() {
    stageCount_ = 0;
    if (highPassOn_) stages_[stageCount_++] = &highPass_;
    for (std::size_t i = 0; i < active_; ++i) stages_[stageCount_++] = &sections_[order_[i]];
}

void StripEq::setHighPass(double frequency) {
    highPassOn_ = frequency > 0;
    if (highPassOn_) highPass_ = highPassSection(frequency, sampleRate_);
    gatherStages();
}

namespace {

// The skewed cascade for a fixed number of stages, on local copies so the states stay in
// registers: at step n, stage k takes sample n - k, which stage k - 1 finished at step n - 1.
template <std::size_t S>
void cascade(meter::Biquad* const* stages, double* x, std::size_t count) {
    std::array<meter::Biquad, S> st;
    for (std::size_t k = 0; k < S; ++k) st[k] = *stages[k];
    for (std::size_t n = 0; n + 1 < count + S; ++n) {
        for (std::size_t k = 0; k < S; ++k) {
            if (n < k || n - k >= count) continue;
            double& v = x[n - k];
            v = st[k].step(v);
        }
    }
    for (std::size_t k = 0; k < S; ++k) {
        stages[k]->s1 = st[k].s1;
        stages[k]->s2 = st[k].s2;
    }
}

}  // namespace

void StripEq::process(double* block, std::size_t count) {
    switch (stageCount_) {
        case 1:
            return cascade<1>(stages_.data(), block, count);
        case 2:
            return cascade<2>(stages_.data(), block, count);
        case 3:
            return cascade<3>(stages_.data(), block, count);
        case 4:
            return cascade<4>(stages_.data(), block, count);
        case 5:
            return cascade<5>(stages_.data(), block, count);
        case 6:
            return cascade<6>(stages_.data(), block, count);
        case 7:
            return cascade<7>(stages_.data(), block, count);
        default:
            return;
    }
}

void StripEq::setNotch(std::size_t index, const NotchSetting& notch) {
    if (index >= kNotches) return;
    NotchSetting n = notch;
    n.depth = std::min(n.depth, 0.0f);
    notches_[index] = n;
    const meter::Biquad old = sections_[index];
    sections_[index] = n.on ? peakingSection(n.frequency, double(n.q), double(n.depth), sampleRate_)
                            : meter::Biquad{};
    // A notch moved while it plays keeps its state, so the change does not click.
    sections_[index].s1 = old.s1;
    sections_[index].s2 = old.s2;
    active_ = 0;
    for (std::size_t i = 0; i < kNotches; ++i)
        if (notches_[i].on && notches_[i].depth < 0) order_[active_++] = i;
    gatherStages();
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
