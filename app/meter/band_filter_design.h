// Design of one-third-octave band filters: Butterworth band-pass filters by the
// bilinear transform with the band edges pre-warped, as second-order sections. Pure code.
#pragma once

#include <array>
#include <cstddef>

#include "app/meter/biquad.h"

namespace stagehand::meter {

// Base-ten one-third-octave bands: band index n has the exact centre 1000 × 10^(n/10) Hz.
double bandCentre(int n);
// The nominal centre (25, 31.5, ..., 16000) printed for band index n.
double nominalBandCentre(int n);
// The band's edges: centre × 10^(∓1/20).
double lowerBandEdge(int n);
double upperBandEdge(int n);

// A band filter: `order` second-order sections in cascade.
struct BandFilter {
    std::array<Biquad, 4> sections{};
    int order = 0;
};

// The taps of a Kaiser-windowed half-band low-pass filter (cut-off at a quarter of the rate,
// 80 dB stop band from 0.29 of the rate); odd, every other tap but the centre is zero.
inline constexpr std::size_t kHalfBandTapCount = 63;
std::array<float, kHalfBandTapCount> halfBandLowPass();

// The band filter for band n at this rate from a Butterworth low-pass prototype of 3 or 4 poles
// (6 or 8 band-pass poles); 0 dB where the analog centre lands.
BandFilter designBandFilter(int n, double sampleRate, int prototypeOrder);
// The same design between any two band edges (an octave band, for instance).
BandFilter designBandPass(double lowerEdge, double upperEdge, double sampleRate,
                          int prototypeOrder);

}  // namespace stagehand::meter
