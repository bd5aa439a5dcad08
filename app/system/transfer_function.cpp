/*
 * Streamed samples pass through write, which shifts them into two histories and hands a full frame
 * to analyseFrame at each hop; that windows and transforms both channels, and accumulate folds the
 * spectra into the running averages. Nothing derived is computed until update reads those
 * averages, so it can run far less often than write. Changing the averaging or the delay goes
 * through reset, because old frames would not match the new setting, while a new smoothing only
 * affects the next update.
 */
#include "app/system/transfer_function.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stagehand::system {

TransferFunction::TransferFunction(int fftSize, double sampleRate)
    : fft_(fftSize), measurementFft_(fftSize), sampleRate_(sampleRate) {
    const auto n = std::size_t(fft_.size()), bins = std::size_t(fft_.bins());
    window_.resize(n);
    // Dividing by n rather than n - 1 makes the window periodic, so copies shifted by a quarter
    // frame add up to a constant and each streamed sample carries equal weight in the end.
    for (std::size_t i = 0; i < n; ++i)
        window_[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(n));
    referenceHistory_.assign(n, 0.0f);
    delayLine_.assign(n / 2, 0.0f);
    measurementHistory_.assign(n, 0.0f);
    gxx_.assign(bins, 0.0);
    gyy_.assign(bins, 0.0);
    gxy_.assign(bins, 0.0);
    for (auto* v : {&smoothXx_, &smoothYy_, &smoothRe_, &smoothIm_, &scratch_, &magnitudeDb_,
                    &phaseDegrees_, &coherence_})
        v->assign(bins, 0.0);
    smoother_.configure(int(bins), Smoothing::Octave24);
    // Has to come after gxx_ is sized, since the rings take their length from it.
    setAveraging(Averaging::Count, 16);
}

void TransferFunction::setAveraging(Averaging averaging, int frames) {
    averaging_ = averaging;
    frames_ = std::max(frames, 1);
    // One slot of bins values per frame; exponential averaging needs no past frames, so its rings
    // are empty.
    const auto size = averaging_ == Averaging::Count ? std::size_t(frames_) * gxx_.size() : 0;
    ringXx_.assign(size, 0.0);
    ringYy_.assign(size, 0.0);
    ringXy_.assign(size, 0.0);
    reset();
}

void TransferFunction::setSmoothing(Smoothing smoothing) {
    smoother_.configure(bins(), smoothing);
}

void TransferFunction::setDelayCompensation(double seconds) {
    delay_ = std::clamp(seconds, 0.0, maxDelay());
    // Rounds to the nearest sample, leaving at most half a sample for update to turn back. The
    // clamp above keeps the result at or below the ring's length less one, the oldest sample the
    // delay line still holds.
    delaySamples_ = std::size_t(std::floor(delay_ * sampleRate_ + 0.5));
    reset();
}

// The delay line and its position are left as they are, so the reference's recent past is still
// there for the next frame. The histories need no clearing either: filled_ at 0 demands a whole
// frame of new samples before the next analysis. The rings must be zeroed, as accumulate subtracts
// their slots before they are first filled.
void TransferFunction::reset() {
    std::fill(gxx_.begin(), gxx_.end(), 0.0);
    std::fill(gyy_.begin(), gyy_.end(), 0.0);
    std::fill(gxy_.begin(), gxy_.end(), 0.0);
    std::fill(ringXx_.begin(), ringXx_.end(), 0.0);
    std::fill(ringYy_.begin(), ringYy_.end(), 0.0);
    std::fill(ringXy_.begin(), ringXy_.end(), 0.0);
    ringNext_ = 0;
    framesAveraged_ = 0;
    filled_ = 0;
    sinceFrame_ = 0;
}

// With 16384 samples per frame, the first frame needs 16384 samples and later ones 4096 each, so
// 20480 samples after a reset give two frames. A remainder stays in the histories and counts
// towards the next call.
int TransferFunction::write(const float* reference, const float* measurement, std::size_t count) {
    const int n = fft_.size();
    int frames = 0;
    std::size_t at = 0;
    while (at < count) {
        // Take in samples up to the next frame boundary, keeping the last n of each channel.
        const int wanted = filled_ < n ? n - filled_ : hop() - sinceFrame_;
        const auto take = std::min(std::size_t(wanted), count - at);
        const auto keep = std::size_t(n) - take;
        std::copy(referenceHistory_.begin() + std::ptrdiff_t(take), referenceHistory_.end(),
                  referenceHistory_.begin());
        std::copy(measurementHistory_.begin() + std::ptrdiff_t(take), measurementHistory_.end(),
                  measurementHistory_.begin());
        const std::size_t ring = delayLine_.size();
        for (std::size_t i = 0; i < take; ++i) {
            delayLine_[delayAt_] = reference[at + i];
            // Read after the write, so a delay of 0 yields the current sample. Adding ring first
            // keeps the unsigned difference from wrapping: with a ring of 8, position 1 and delay
            // 3, it reads slot 6.
            referenceHistory_[keep + i] = delayLine_[(delayAt_ + ring - delaySamples_) % ring];
            delayAt_ = (delayAt_ + 1) % ring;
        }
        std::copy_n(measurement + at, take, measurementHistory_.begin() + std::ptrdiff_t(keep));
        at += take;
        if (filled_ < n) {
            filled_ += int(take);
            if (filled_ < n) continue;
        } else {
            sinceFrame_ += int(take);
            if (sinceFrame_ < hop()) continue;
        }
        sinceFrame_ = 0;
        analyseFrame(referenceHistory_.data(), measurementHistory_.data());
        ++frames;
    }
    return frames;
}

void TransferFunction::analyseFrame(const float* reference, const float* measurement) {
    const auto n = std::size_t(fft_.size());
    auto x = fft_.input();
    auto y = measurementFft_.input();
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = double(reference[i]) * window_[i];
        y[i] = double(measurement[i]) * window_[i];
    }
    fft_.forward();
    measurementFft_.forward();
    accumulate();
}

void TransferFunction::accumulate() {
    const auto bins = gxx_.size();
    const auto X = fft_.spectrum();
    const auto Y = measurementFft_.spectrum();
    // With frames_ at 4 the weights run 1, 1/2, 1/3, 1/4, 1/4 and so on.
    if (averaging_ == Averaging::Exponential) {
        // The first frames weigh in as a plain mean until the time constant is reached.
        const double a = 1.0 / std::min(framesAveraged_ + 1, frames_);
        for (std::size_t k = 0; k < bins; ++k) {
            gxx_[k] += a * (std::norm(X[k]) - gxx_[k]);
            gyy_[k] += a * (std::norm(Y[k]) - gyy_[k]);
            gxy_[k] += a * (std::conj(X[k]) * Y[k] - gxy_[k]);
        }
        framesAveraged_ = std::min(framesAveraged_ + 1, frames_);
        return;
    }
    // Counted: keep the sum of the last frames_ frames, replacing the oldest.
    const std::size_t slot = std::size_t(ringNext_) * bins;
    // The mean times had gives back the sum. Until the ring is full the slot holds zeros, so
    // nothing is taken away. With two frames and powers 4, 6, 8 the mean goes 4, 5, then (5 * 2 -
    // 4 + 8) / 2 = 7.
    const double had = framesAveraged_, now = std::min(framesAveraged_ + 1, frames_);
    for (std::size_t k = 0; k < bins; ++k) {
        const double xx = std::norm(X[k]), yy = std::norm(Y[k]);
        const std::complex<double> xy = std::conj(X[k]) * Y[k];
        gxx_[k] = (gxx_[k] * had - ringXx_[slot + k] + xx) / now;
        gyy_[k] = (gyy_[k] * had - ringYy_[slot + k] + yy) / now;
        gxy_[k] = (gxy_[k] * had - ringXy_[slot + k] + xy) / now;
        ringXx_[slot + k] = xx;
        ringYy_[slot + k] = yy;
        ringXy_[slot + k] = xy;
    }
    framesAveraged_ = int(now);
    ringNext_ = (ringNext_ + 1) % frames_;
}

void TransferFunction::update() {
    const auto bins = gxx_.size();
    // The cross spectrum turned back by what the delay line left: e^{+j 2π f τ}.
    const double rest = delay_ - double(delaySamples_) / sampleRate_;
    // Radians per bin. At 48 kHz a delay of 48.48 samples leaves 0.48, which turns the bin at 24
    // kHz by 86.4 degrees.
    const double turn = 2 * std::numbers::pi * rest * sampleRate_ / fft_.size();
    for (std::size_t k = 0; k < bins; ++k) {
        const std::complex<double> c = gxy_[k] * std::polar(1.0, turn * double(k));
        smoothRe_[k] = c.real();
        smoothIm_[k] = c.imag();
    }
    // Real and imaginary parts are smoothed apart, so neighbouring bins with scattered phase
    // cancel and lower the coherence. This is why the turn comes first: a leftover delay would
    // cancel in the same way.
    smoother_.smooth(smoothRe_, scratch_);
    std::swap(smoothRe_, scratch_);
    smoother_.smooth(smoothIm_, scratch_);
    std::swap(smoothIm_, scratch_);
    smoother_.smooth(gxx_, smoothXx_);
    smoother_.smooth(gyy_, smoothYy_);

    // Keeps silence finite: a zero cross spectrum reads -6000 dB with coherence 0.
    constexpr double kTiny = 1e-300;
    double unwrapped = 0, previous = 0;
    for (std::size_t k = 0; k < bins; ++k) {
        const double cross = std::hypot(smoothRe_[k], smoothIm_[k]);
        magnitudeDb_[k] = 20 * std::log10(std::max(cross / std::max(smoothXx_[k], kTiny), kTiny));
        // A single unsmoothed frame gives 1 whatever the signals are; the figure gains meaning
        // through averaging or smoothing.
        coherence_[k] =
            std::clamp(cross * cross / std::max(smoothXx_[k] * smoothYy_[k], kTiny), 0.0, 1.0);
        const double wrapped = std::atan2(smoothIm_[k], smoothRe_[k]);
        // Unwrapping starts afresh at bin 1, so the phase at 0 Hz, which can only be 0 or 180
        // degrees, does not shift the rest of the curve.
        if (k <= 1) {
            unwrapped = wrapped;
        } else {
            double step = wrapped - previous;
            // Takes the shortest way round: from 170 to -170 degrees the step of -340 becomes +20,
            // and the curve goes on to 190.
            step -= 2 * std::numbers::pi * std::round(step / (2 * std::numbers::pi));
            unwrapped += step;
        }
        previous = wrapped;
        phaseDegrees_[k] = unwrapped * 180 / std::numbers::pi;
    }
}

}  // namespace stagehand::system
