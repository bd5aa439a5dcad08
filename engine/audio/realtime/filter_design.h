// Second-order filter coefficients for the mixer's equaliser and high-pass filter (the usual
// bilinear-transform designs: low shelf, peaking, high shelf, high-pass). Pure functions; computed
// in double precision and stored as floats. Any thread.
#pragma once

namespace stagehand::realtime {

struct BiquadCoefficients {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;  // a0 normalised to 1

    bool isIdentity() const { return b0 == 1 && b1 == a1 && b2 == a2; }
};

// Shelf slope 1 (maximally steep without overshoot). Gains in dB; frequencies in Hz.
BiquadCoefficients lowShelf(double frequency, double gainDb, double sampleRate);
BiquadCoefficients highShelf(double frequency, double gainDb, double sampleRate);
BiquadCoefficients peaking(double frequency, double q, double gainDb, double sampleRate);
BiquadCoefficients highPass(double frequency, double q, double sampleRate);

// The magnitude of a filter's response at a frequency (tests and tools).
double magnitudeAt(const BiquadCoefficients& c, double frequency, double sampleRate);

}  // namespace stagehand::realtime
