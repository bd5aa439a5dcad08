// The peak of |x| of a band-limited signal, between its samples as well as on them: the signal
// is interpolated four times over (a polyphase windowed-sinc interpolator) around each sample
// that is a local maximum of |x|, and the largest interpolated point is refined by a parabola
// through its neighbours. Samples too far below the peak so far to raise it are passed over, so
// a loud signal costs little more than a pass over its samples. Samples arrive in blocks of any
// size; those too close to a block's end wait for the next block, so the peak never depends on how
// the signal is cut. Any single thread; one owner.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace stagehand::meter {

class TruePeakDetector {
  public:
    static constexpr std::size_t kTaps = 20;  // per phase: flat within 0.05 dB to 0.42 fs
    static constexpr std::size_t kPhases = 4;
    // A sample is examined once this many samples after it have arrived.
    static constexpr std::size_t kDelay = kTaps / 2;

    // maxBlock: the largest count passed to scan.
    explicit TruePeakDetector(std::size_t maxBlock);

    // Where the next block's samples go (room for maxBlock).
    double* block() { return buffer_.data() + kTaps; }
    const double* block() const { return buffer_.data() + kTaps; }
    // Takes the count samples written at block(): every sample whose neighbourhood is now
    // complete is examined, and peak is raised to the true peak around it.
    void scan(std::size_t count, double& peak);
    // The largest |x| of the samples that still wait for their neighbours.
    double waitingPeak() const;
    // As after silence.
    void clear();

  private:
    double around(const double* x) const;

    std::vector<double> buffer_;  // kTaps samples of history, then the block
    std::array<std::array<double, kTaps>, kPhases - 1> taps_{};  // a quarter, half, three quarters
};

}  // namespace stagehand::meter
