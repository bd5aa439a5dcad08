// One-third-octave band levels from 25 Hz to 16 kHz: a bank of eighth-order Butterworth band
// filters, three bands per octave, each octave run at half the rate of the one above it (halving
// by a half-band low-pass filter), for input rates from 32 to 192 kHz. The band filters run in
// single precision, four lanes at once; the bank keeps each band's mean-square sums. Any single
// thread; one owner.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace stagehand::meter {

constexpr int kLowestBand = -16;  // 25 Hz
constexpr int kHighestBand = 12;  // 16 kHz
constexpr std::size_t kBandCount = std::size_t(kHighestBand - kLowestBand + 1);

// The stage of the bank (0: the input rate, k: rate / 2^k) that measures band index n at this
// input rate; -1 when the band lies too close to or above the Nyquist frequency to be measured.
int bandStage(int n, int sampleRate);

class ThirdOctaveBank {
  public:
    explicit ThirdOctaveBank(int sampleRate);
    ~ThirdOctaveBank();
    ThirdOctaveBank(const ThirdOctaveBank&) = delete;
    ThirdOctaveBank& operator=(const ThirdOctaveBank&) = delete;

    void process(const float* samples, std::size_t count);
    void clear();
    // Clears the sums only: the filters run on (a new measurement on a running signal).
    void clearSums();

    // Mean square of band i (0 = 25 Hz) since the last clear, and since the last takeInterval.
    double meanSquare(std::size_t band) const;
    // The mean squares of the bands since the previous call (for per-second records).
    std::array<double, kBandCount> takeInterval();

    struct Stage;

  private:
    void processPiece(const float* samples, std::size_t count);
    std::vector<std::unique_ptr<Stage>> stages_;
};

}  // namespace stagehand::meter
