// The interpolation kernel that plays a clip at an output rate other than its own: a windowed
// sinc (Kaiser window) tabulated finely enough that any fractional position is read by linear
// interpolation between table entries. One table serves every rate ratio: playing slower than
// the clip's rate (upsampling) uses it as it is, with its cut-off just under the clip's Nyquist
// frequency; playing faster (downsampling) stretches it so the cut-off follows the output's.
// Built once on the main thread; read-only on the audio thread afterwards.
#pragma once

#include <cstddef>
#include <vector>

namespace stagehand::realtime {

class BandLimitedKernel {
  public:
    // Half the kernel's width in clip frames when not stretched: 24 taps each side.
    static constexpr int kHalfWidth = 24;
    // Table entries per clip frame.
    static constexpr int kSteps = 512;
    // Cut-off as a fraction of the clip's Nyquist frequency: midway between 16 kHz and 22.05 kHz
    // for a 44.1 kHz clip, so the pass band is flat to 16 kHz and images start in the stop band.
    static constexpr double kCutoff = 0.8628;
    // Stop-band attenuation the Kaiser window is shaped for, in dB.
    static constexpr double kAttenuationDb = 100;
    // The most a kernel is stretched (clip rate over output rate); beyond it the cut-off stays at
    // this fraction rather than the kernel growing without bound.
    static constexpr int kMaxStretch = 8;
    // Taps on either side of a position, at most.
    static constexpr int kMaxReach = kHalfWidth * kMaxStretch;

    // The shared kernel; the first call builds it (call it on the main thread).
    static const BandLimitedKernel& shared();

    // For a voice playing a clip at clipRate into outputRate: how far the kernel reaches on
    // either side of a position, in clip frames.
    static int reach(int clipRate, int outputRate);
    // Its scale: 1 when upsampling, outputRate / clipRate when downsampling.
    static float scale(int clipRate, int outputRate);

    // Fills weights[0, 2 * reach) for the clip frames at offsets 1 - reach .. reach from a
    // position `frac` (0 <= frac < 1) past a frame; they sum to 1. Unstretched (scale 1, reach
    // kHalfWidth) they come from two neighbouring rows of a table of positions; stretched, tap
    // by tap from the kernel's curve.
    void weights(float frac, float scale, int reach, float* weights) const noexcept;

    // The kernel's value at t clip frames from its centre (unstretched), from the table.
    float at(float t) const noexcept;

  private:
    static constexpr int kTaps = 2 * kHalfWidth;

    BandLimitedKernel();
    void stretchedWeights(float frac, float scale, int reach, float* weights) const noexcept;

    std::vector<float> table_;  // h(j / kSteps) for j = 0 .. kHalfWidth * kSteps, then a zero
    // Row p: the kTaps unstretched weights at frac = p / kSteps, normalised; kSteps + 1 rows.
    std::vector<float> rows_;
};

}  // namespace stagehand::realtime
