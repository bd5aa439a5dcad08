// Finds the delay between reference and measurement: from the peak of the impulse response
// (the inverse transform of H1 = Gxy / Gxx, or a measured IR) or from the peak of the
// cross-correlation (the inverse transform of Gxy), to a fraction of a sample: a parabola
// through the peak and its neighbours for a measured IR; for spectra, the band-limited response
// itself is searched between the samples either side of the peak. Also the speed of sound for
// turning it into metres. Main thread; the finder's constructor allocates, find does not.
#pragma once

#include <complex>
#include <span>
#include <vector>

#include "app/system/real_fft.h"

namespace stagehand::system {

// m/s in air at this temperature: 343 m/s at 20 °C, scaling with the root of the absolute
// temperature.
double speedOfSound(double celsius);

// The position of the largest magnitude in ir, in samples, refined between samples.
double peakPosition(std::span<const double> ir);

enum class DelayMethod { ImpulsePeak, CrossCorrelation };

struct DelayEstimate {
    bool found = false;
    double seconds = 0;
    double metres(double celsius) const { return seconds * speedOfSound(celsius); }
};

class DelayFinder {
  public:
    explicit DelayFinder(int fftSize);
    // From averaged spectra of a frame of fftSize (as a transfer function holds them). A delay
    // past half the frame reads as negative (the measurement leads).
    DelayEstimate find(std::span<const double> referencePower,
                       std::span<const std::complex<double>> crossSpectrum, double sampleRate,
                       DelayMethod method);
    // The impulse response of the last find (circular, fftSize samples).
    std::span<const double> impulseResponse() { return fft_.input(); }

  private:
    // |h(t)| at a fractional sample t, from spectrum_.
    double magnitudeAt(double t) const;

    RealFft fft_;
    std::vector<std::complex<double>> spectrum_;
};

// The delay of a measured impulse response whose index 0 is the moment the sound left.
DelayEstimate delayOfImpulseResponse(std::span<const double> ir, double sampleRate);

}  // namespace stagehand::system
