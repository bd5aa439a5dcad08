// The second-order sections of the ringing trainer, as the measuring filters' double-precision
// biquad: the room's resonances (band-pass, unit gain at the peak), the strip's notches (peaking
// cut) and its high-pass (Butterworth). Textbook bilinear designs. Any thread.
#pragma once

#include <complex>

#include "app/meter/biquad.h"

namespace stagehand {

meter::Biquad bandPassSection(double frequency, double q, double sampleRate);
// A gain of 0 dB passes the signal through.
meter::Biquad peakingSection(double frequency, double q, double gainDb, double sampleRate);
meter::Biquad highPassSection(double frequency, double sampleRate);

// A section's response at a frequency in Hz.
std::complex<double> responseAt(const meter::Biquad& section, double frequency, double sampleRate);

}  // namespace stagehand
