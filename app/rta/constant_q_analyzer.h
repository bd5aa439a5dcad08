// Fractional-octave band levels from Hann-windowed FFTs taken an octave at a time:
// stage 0 runs at the input rate and holds the bands centred at 0.14 of the rate and above;
// stage k runs at rate / 2^k (each stage halves the one above it through a half-band low-pass
// filter) and holds the bands centred from 0.14 to 0.28 of its rate, so every band spans the same
// number of bins as its neighbours an octave away. The FFT is long enough for 4 bins or more in
// every band: 1024 points at 1/24 octave, 512 at 1/12, 256 at 1/6, 64 at 1/1. A band's mean
// square is the sum of the power bins between its edges, the two bins at the edges counted by the
// fraction of them inside: band edges are sharp to a bin at the stage's rate, and the bands tile
// the spectrum, so their sum is the signal's mean square. Each stage takes a transform every 128
// of its samples; a band's latest reading covers the last 1024 samples of its stage (21 ms at
// 48 kHz for the top stage, 11 s for a 20 Hz band). process allocates nothing. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "app/rta/power_spectrum.h"
#include "app/rta/rta_bands.h"

namespace stagehand::rta {

class ConstantQAnalyzer {
  public:
    static constexpr std::size_t kMinBinsPerBand = 4;
    static constexpr double kStageLow = 0.14, kStageHigh = 0.28;  // band centres, of a stage's rate

    // bandsPerOctave sets the FFT's length.
    ConstantQAnalyzer(int sampleRate, std::vector<Band> bands, int bandsPerOctave);
    ~ConstantQAnalyzer();
    ConstantQAnalyzer(const ConstantQAnalyzer&) = delete;
    ConstantQAnalyzer& operator=(const ConstantQAnalyzer&) = delete;

    const std::vector<Band>& bands() const { return bands_; }
    std::size_t stageCount() const { return stages_.size(); }
    // The stage a band is read at, and the seconds between its readings.
    std::size_t stageOf(std::size_t band) const { return bandStage_[band]; }
    double updateSeconds(std::size_t band) const;
    std::size_t fftSize() const { return fftSize_; }
    // The time until every band reads a full window of the signal.
    double settlingSeconds() const;

    // Calls update(band, meanSquare, seconds) for every band whose stage took a transform, in
    // order of time; seconds: what the reading stands for (the time since the band's last one).
    template <typename Update>
    void process(std::span<const float> samples, Update&& update) {
        sink_ = [](void* self, std::size_t band, double ms, double s) {
            (*static_cast<Update*>(self))(band, ms, s);
        };
        sinkSelf_ = &update;
        run(samples);
    }
    void clear();

  private:
    struct Stage;
    void run(std::span<const float> samples);
    void feed(std::size_t stage, const float* x, std::size_t n);
    void transform(Stage& stage);

    std::size_t fftSize_, hop_;
    std::vector<Band> bands_;
    std::vector<std::size_t> bandStage_;
    std::vector<std::unique_ptr<Stage>> stages_;
    PowerSpectrum spectrum_;
    std::vector<float> bins_;
    void (*sink_)(void*, std::size_t, double, double) = nullptr;
    void* sinkSelf_ = nullptr;
};

}  // namespace stagehand::rta
