// The measurement behind the analyzer screen: band levels of one resolution from the microphone's
// samples, averaged (Fast 125 ms, Slow 1 s, a chosen exponential time, or Leq since the reset),
// with a peak hold per band (a hold time, then a fall at a set rate, or held until reset) and a
// freeze that stops the shown trace. The one-third-octave bands come from the meter's class 1
// filter bank, the others from the constant-Q analysis; the narrowband view reads a band a bin.
// Shown levels carry the display weighting
// (the weighting curve at the band's centre) and the calibration offset: dB SPL when calibrated,
// dB re full scale (a unit mean square reads 0 dB) otherwise. process allocates nothing once
// made. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/meter/frequency_weighting.h"
#include "app/meter/third_octave_bank.h"
#include "app/rta/constant_q_analyzer.h"
#include "app/rta/narrowband_analyzer.h"
#include "app/rta/rta_bands.h"

namespace stagehand::rta {

enum class Averaging { Fast, Slow, Exponential, Leq };

std::string_view averagingName(Averaging averaging);

struct PeakHoldSettings {
    double holdSeconds = 2;
    double fallDbPerSecond = 10;
    bool forever = false;  // held until the peaks are reset
};

// Shown for a band with no energy yet.
inline constexpr float kNoLevel = -200.0f;

class RtaAnalysis {
  public:
    static constexpr double kFastSeconds = 0.125, kSlowSeconds = 1.0;

    RtaAnalysis(int sampleRate, BandResolution resolution);
    // The narrowband view: a band a bin (NarrowbandAnalyzer), levels of tones.
    RtaAnalysis(int sampleRate, WindowKind window);
    ~RtaAnalysis();
    RtaAnalysis(const RtaAnalysis&) = delete;
    RtaAnalysis& operator=(const RtaAnalysis&) = delete;

    int sampleRate() const { return sampleRate_; }
    BandResolution resolution() const { return resolution_; }
    // The window of the narrowband view; none for fractional-octave bands.
    std::optional<WindowKind> narrowbandWindow() const;
    const std::vector<Band>& bands() const { return bands_; }

    // seconds: the time constant of Averaging::Exponential (ignored by the others).
    void setAveraging(Averaging averaging, double seconds = 3);
    Averaging averaging() const { return averaging_; }
    double averagingSeconds() const;
    void setWeighting(meter::Weighting weighting);
    meter::Weighting weighting() const { return weighting_; }
    // The meter's calibration offset; none: uncalibrated.
    void setCalibration(std::optional<double> offsetDb);
    bool calibrated() const { return calibration_.has_value(); }
    // "dB SPL" or "dB FS".
    std::string_view unit() const;
    void setPeakHold(const PeakHoldSettings& settings) { peakHold_ = settings; }
    const PeakHoldSettings& peakHold() const { return peakHold_; }

    void process(std::span<const float> samples);
    // Starts the averages over (the Leq since now) and the peaks.
    void reset();
    void resetPeaks();
    // A frozen analysis keeps measuring but its shown levels and peaks stay as they were.
    void setFrozen(bool frozen) { frozen_ = frozen; }
    bool frozen() const { return frozen_; }

    // Per band, shown: the averaged level and the peak hold, in unit().
    std::span<const float> levels() const { return shownLevels_; }
    std::span<const float> peaks() const { return shownPeaks_; }
    // The broadband mean square of the samples processed since the reset (unweighted).
    double broadbandMeanSquare() const;
    // The time from the start until every band reads the signal alone.
    double settlingSeconds() const;
    // Seconds of signal since the reset.
    double elapsedSeconds() const { return double(samplesSinceReset_) / sampleRate_; }

  private:
    void update(std::size_t band, double meanSquare, double seconds);
    void refreshShown(double seconds);
    void makeState();
    double offsetDb(std::size_t band) const;

    int sampleRate_;
    BandResolution resolution_;
    std::vector<Band> bands_;
    std::unique_ptr<meter::ThirdOctaveBank> bank_;  // at 1/3 octave
    std::unique_ptr<ConstantQAnalyzer> constantQ_;  // at the others
    std::unique_ptr<NarrowbandAnalyzer> narrowband_;
    Averaging averaging_ = Averaging::Fast;
    double exponentialSeconds_ = 3;
    meter::Weighting weighting_ = meter::Weighting::Z;
    std::optional<double> calibration_;
    PeakHoldSettings peakHold_;
    bool frozen_ = false;

    std::vector<double> average_;              // mean square, exponential
    std::vector<double> leqSum_, leqSeconds_;  // mean square × seconds since the reset
    std::vector<double> peakDb_, holdLeft_;    // unweighted, uncalibrated
    std::vector<double> weightingDb_;
    std::vector<float> shownLevels_, shownPeaks_;
    double broadbandSum_ = 0;
    std::uint64_t samplesSinceReset_ = 0;
};

}  // namespace stagehand::rta
