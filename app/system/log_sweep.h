// The exponential (logarithmic) sine sweep and its inverse filter. The sweep's frequency rises
// from startHz to endHz exponentially over `seconds` (1 to 20 s), with a raised-cosine fade in
// and out. The inverse filter is the sweep reversed in time with a 6 dB per octave tilt, scaled
// so that sweep and filter together are 0 dB in the swept band; convolving a recording with it
// gives the impulse response, with the harmonic distortion products landing before time zero.
// Main thread; the filter's spectrum is made at the first response of each transform size and
// kept for the next.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace stagehand::system {

class RealFft;

struct SweepSettings {
    double startHz = 20;
    double endHz = 20000;
    double seconds = 2;
    double fadeInSeconds = 0.05;
    double fadeOutSeconds = 0.01;
};

// The settings as used: frequencies inside (1 Hz, Nyquist), length 1–20 s, fades inside it.
SweepSettings clampedSweep(SweepSettings settings, double sampleRate);

class LogSweep {
  public:
    LogSweep(const SweepSettings& settings, double sampleRate);
    ~LogSweep();

    const SweepSettings& settings() const { return settings_; }
    double sampleRate() const { return sampleRate_; }
    std::int64_t length() const { return length_; }
    // The sweep's sample i at unit peak amplitude (0 outside the sweep).
    double sample(std::int64_t i) const;
    std::vector<float> samples() const;

    // The impulse response from a recording that starts at the sweep's first sample, irLength
    // samples from time zero. A recording shorter than the sweep plus irLength is padded with
    // silence, so the response's end is then incomplete (tailCut says so).
    struct Response {
        std::vector<double> ir;
        bool tailCut = false;
    };
    Response impulseResponse(std::span<const float> recording, std::int64_t irLength) const;
    // Makes the inverse filter's spectrum for responses of irLength now, so that the response
    // itself, when the recording is done, costs only the convolution.
    void prepareFor(std::int64_t irLength) const;

  private:
    void prepare(int size) const;

    SweepSettings settings_;
    double sampleRate_;
    std::int64_t length_;
    double rate_;  // L = T / ln(f2/f1), in samples
    mutable std::unique_ptr<RealFft> fft_;
    mutable std::vector<std::complex<double>> filter_;  // the inverse filter's scaled spectrum
};

}  // namespace stagehand::system
