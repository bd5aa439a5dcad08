/*
 * Recovers an impulse response by multiplying a recording's spectrum with that of the sweep's
 * inverse filter. The constructor fixes the clamped settings, length_ and rate_, from which sample
 * computes each value of the sweep. prepare builds the filter for one transform size, either ahead
 * of time through prepareFor or on demand in impulseResponse. These const methods share the
 * mutable fft_ and filter_, so calls on one object must not overlap.
 */
#include "app/system/log_sweep.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "app/system/real_fft.h"

namespace stagehand::system {

SweepSettings clampedSweep(SweepSettings s, double sampleRate) {
    const double nyquist = sampleRate / 2;
    s.seconds = std::clamp(s.seconds, 1.0, 20.0);
    // The start is held to half of Nyquist so that twice the start still fits below it, which
    // keeps the next clamp's bounds in order. At 48 kHz the start can reach 12 kHz and the end is
    // then 24 kHz.
    s.startHz = std::clamp(s.startHz, 1.0, nyquist * 0.5);
    s.endHz = std::clamp(s.endHz, s.startHz * 2, nyquist);
    // A quarter of the length for each fade means the two can't overlap.
    s.fadeInSeconds = std::clamp(s.fadeInSeconds, 0.0, s.seconds / 4);
    s.fadeOutSeconds = std::clamp(s.fadeOutSeconds, 0.0, s.seconds / 4);
    return s;
}

LogSweep::LogSweep(const SweepSettings& settings, double sampleRate)
    : settings_(clampedSweep(settings, sampleRate)), sampleRate_(sampleRate) {
    length_ = std::int64_t(std::llround(settings_.seconds * sampleRate_));
    // The number of samples in which the frequency grows by a factor of e: 2 s at 48 kHz from 20
    // Hz to 20 kHz gives 96000 / ln(1000), about 13897.
    rate_ = double(length_) / std::log(settings_.endHz / settings_.startHz);
}

LogSweep::~LogSweep() = default;

double LogSweep::sample(std::int64_t i) const {
    if (i < 0 || i >= length_) return 0;
    const double t = double(i);
    const double w1 = 2 * std::numbers::pi * settings_.startHz / sampleRate_;
    // The slope of this phase is w1 * exp(t / rate_), so the frequency begins at startHz and would
    // reach endHz at t = length_.
    double value = std::sin(w1 * rate_ * (std::exp(t / rate_) - 1));
    const double fadeIn = settings_.fadeInSeconds * sampleRate_;
    const double fadeOut = settings_.fadeOutSeconds * sampleRate_;
    // A fade of zero length fails this test, and the one for the fade out, so neither divides by
    // zero.
    if (t < fadeIn) value *= 0.5 - 0.5 * std::cos(std::numbers::pi * t / fadeIn);
    const double left = double(length_ - 1) - t;
    if (left < fadeOut) value *= 0.5 - 0.5 * std::cos(std::numbers::pi * left / fadeOut);
    return value;
}

std::vector<float> LogSweep::samples() const {
    std::vector<float> out(static_cast<std::size_t>(length_));
    for (std::int64_t i = 0; i < length_; ++i) out[std::size_t(i)] = float(sample(i));
    return out;
}

LogSweep::Response LogSweep::impulseResponse(std::span<const float> recording,
                                             std::int64_t irLength) const {
    Response response;
    irLength = std::max<std::int64_t>(irLength, 1);
    // Linear convolution of recording and filter; the filter's last sample meets the sweep's
    // first, so time zero is at index length_ - 1.
    const std::int64_t needed = length_ + irLength;
    response.tailCut = std::int64_t(recording.size()) < needed;
    // Room for the whole linear convolution, so nothing wraps round into the response. A sweep of
    // 96000 samples and a response of 48000 need 240000, which becomes 262144.
    const int size = powerOfTwoAtLeast(long(needed + length_));
    prepare(size);
    RealFft& fft = *fft_;
    auto in = fft.input();
    auto spectrum = fft.spectrum();
    // The buffer still holds the sweep from prepare or the result of an earlier call, and a short
    // recording would not overwrite all of it.
    std::fill(in.begin(), in.end(), 0.0);
    const auto take = std::min<std::size_t>(recording.size(), std::size_t(needed));
    for (std::size_t i = 0; i < take; ++i) in[i] = double(recording[i]);
    fft.forward();
    for (std::size_t k = 0; k < spectrum.size(); ++k) spectrum[k] *= filter_[k];
    fft.inverse();
    response.ir.assign(in.begin() + std::ptrdiff_t(length_ - 1),
                       in.begin() + std::ptrdiff_t(length_ - 1 + irLength));
    return response;
}

void LogSweep::prepareFor(std::int64_t irLength) const {
    // The same sum as in impulseResponse (needed + length_); if the two differed, the filter would
    // be built again there.
    prepare(powerOfTwoAtLeast(long(2 * length_ + std::max<std::int64_t>(irLength, 1))));
}

void LogSweep::prepare(int size) const {
    if (fft_ && fft_->size() == size) return;
    fft_ = std::make_unique<RealFft>(size);
    RealFft& fft = *fft_;
    auto in = fft.input();
    const auto spectrum = fft.spectrum();

    // The inverse filter: the sweep reversed, falling 6 dB per octave of its frequency.
    std::fill(in.begin(), in.end(), 0.0);
    // Reversed, the sweep starts at its highest frequency and loses an octave every rate_ * ln 2
    // samples, in which time this factor halves the amplitude.
    for (std::int64_t n = 0; n < length_; ++n)
        in[std::size_t(n)] = sample(length_ - 1 - n) * std::exp(-double(n) / rate_);
    fft.forward();
    // Copied out now because the buffers are used again for the sweep's own transform.
    filter_.assign(spectrum.begin(), spectrum.end());

    // The scale: sweep times filter is made 0 dB over the middle of the swept band (the inverse
    // transform's factor of size included).
    std::fill(in.begin(), in.end(), 0.0);
    for (std::int64_t n = 0; n < length_; ++n) in[std::size_t(n)] = sample(n);
    fft.forward();
    // An octave is left off at each end, away from the band edges and fades: 20 Hz to 20 kHz is
    // averaged from 40 Hz to 10 kHz.
    const double lo = 2 * settings_.startHz, hi = settings_.endHz / 2;
    double sum = 0;
    int count = 0;
    for (std::size_t k = 1; k < spectrum.size(); ++k) {
        const double f = double(k) * sampleRate_ / double(size);
        if (f < lo || f > hi) continue;
        sum += std::abs(spectrum[k] * filter_[k]);
        ++count;
    }
    // One over the mean magnitude, then over the size: a mean of 4 with size 8 gives 1/32. If no
    // bin was counted the scale is zero, and so is every response.
    const double scale = count > 0 && sum > 0 ? double(count) / sum / double(size) : 0.0;
    for (auto& v : filter_) v *= scale;
}

}  // namespace stagehand::system
