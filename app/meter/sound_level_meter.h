// The measuring core of the sound level meter: A, C and Z weighting, F and S time weighting,
// Leq and exposure, maxima and minima, the C- and Z-weighted peaks, statistical levels, noise
// dose and the one-third-octave bands, fed by a stream of samples. Levels are in decibels:
// 10·log10(mean square) + the calibration offset, so an uncalibrated full-scale sine reads
// -3.01 dB. Every completed second of signal gives a SecondRecord. Any single thread (the live
// meter's main thread, or a command); one owner.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "app/meter/frequency_weighting.h"
#include "app/meter/input_samples.h"
#include "app/meter/mic_correction_filter.h"
#include "app/meter/noise_dose.h"
#include "app/meter/statistical_levels.h"
#include "app/meter/third_octave_bank.h"

namespace stagehand::meter {

// The lower limit of the measuring range, dB re a full-scale unit mean square: the noise floor
// of a 16-bit input with dither (-96.3 dB) plus 10 dB.
inline constexpr double kDefaultLowerLimit = -86;

struct MeterSettings {
    int sampleRate = 48000;  // a measuring rate (isMeasuringRate) for class 1 results and bands
    double calibrationOffset = 0;                  // dB added to every level
    double lowerLimit = kDefaultLowerLimit;        // before calibration
    Weighting statisticsWeighting = Weighting::A;  // of the F level sampled for L10, L50, L90
    double statisticsWindowSeconds = 0;            // 0: the whole run
    DoseCriterion dose = kDose85Exchange3;
    bool bands = true;
    // The microphone's response (no points: none), taken out of the input by a correction filter
    // ahead of the weightings and the bands, so every level is corrected.
    MicCorrection micCorrection;
};

// The levels of one frequency weighting.
struct WeightedLevels {
    double fast, slow;        // F and S time-weighted levels now
    double leq;               // since the last reset
    double exposure;          // sound exposure level (re 1 s)
    double fastMax, slowMax;  // since the last reset
    double fastMin, slowMin;  // since the time weighting settled (5 time constants)
    double peak;              // of the weighted signal

    // One of the levels by its bit (Leq, F maximum, peak, exposure).
    double reported(ReportedLevel which) const;
};

// One second of signal, for the log. Per weighting, in table order.
struct SecondRecord {
    double elapsedSeconds = 0;  // at the end of the second
    double dosePercent = 0;
    double lowerLimit = -1e300;  // of the measuring range, calibrated dB
    bool overload = false;       // a sample of this second reached full scale
    std::array<double, kWeightingCount> weightedMeanSquare{};  // of this second, calibrated
    std::array<double, kWeightingCount> weightedFastMax{};     // F maximum within it, dB
    std::array<double, kWeightingCount> weightedPeak{};        // peak level within it, dB
    std::array<double, kBandCount> bands{};                    // dB; -inf: under range

    // Leq over the second (dB; -inf for digital silence).
    double leq(Weighting w) const;
    double fastMax(Weighting w) const { return weightedFastMax[std::size_t(w)]; }
    double peak(Weighting w) const { return weightedPeak[std::size_t(w)]; }
    // One of the three, by its bit, as shown: -inf when under range.
    double reading(Weighting w, ReportedLevel which) const;
};

class SoundLevelMeter {
  public:
    explicit SoundLevelMeter(const MeterSettings& settings);
    ~SoundLevelMeter();
    SoundLevelMeter(const SoundLevelMeter&) = delete;
    SoundLevelMeter& operator=(const SoundLevelMeter&) = delete;

    const MeterSettings& settings() const { return settings_; }
    // Called at the end of every second of signal, from inside process.
    void onSecond(std::function<void(const SecondRecord&)> callback) {
        onSecond_ = std::move(callback);
    }

    void process(std::span<const float> samples);
    // Starts a new measurement: integrators, maxima, statistics, dose and bands.
    void reset();
    // Starts a new measurement on a running signal: the filters and the F and S averages go on
    // (no start-up transient), the rest starts over as in reset.
    void restart();
    // The offset for every level from now on (the levels read with it at once).
    void setCalibrationOffset(double offsetDb) { settings_.calibrationOffset = offsetDb; }

    double elapsedSeconds() const;
    // The lower limit of the measuring range (calibrated dB); levels below it, digital silence
    // included, are under range and read as no level.
    double lowerLimit() const { return settings_.lowerLimit + settings_.calibrationOffset; }
    bool underRange(double levelDb) const { return !(levelDb >= lowerLimit()); }
    // The same limit for band i: the share of a white floor that falls in the band (through the
    // correction).
    double bandLowerLimit(std::size_t band) const;
    // A sample reached full scale (or the input reported clipping) since the measurement started.
    bool overloaded() const { return overload_; }
    // The input clipped: a capture's own report.
    void noteOverload() { overload_ = secondOverload_ = true; }
    // Samples that were not finite (not a number, or infinite) since the measurement started;
    // each was measured as 0.
    std::size_t nonFiniteSamples() const { return nonFiniteSamples_; }
    WeightedLevels levels(Weighting weighting) const;
    // -inf when under range.
    double statisticalLevel(double percent) const {
        return statistics_.exceeded(percent) + settings_.calibrationOffset;
    }
    double dosePercent() const { return dose_.dosePercent(); }
    double timeWeightedAverage() const { return dose_.timeWeightedAverage(); }
    // Band i (0 = 25 Hz): its Leq since the reset, corrected.
    double bandLeq(std::size_t band) const;
    // Mean square to calibrated decibels.
    double toDecibels(double meanSquare) const;

  private:
    struct Chain;
    void processBlock(const float* samples, std::size_t count);
    [[gnu::noinline]] const float* correctInput(std::size_t count);
    void runTimeWeightings(std::size_t count);
    void finishSecond();
    void restartCounts();

    MeterSettings settings_;
    std::array<std::unique_ptr<Chain>, kWeightingCount> chains_;
    std::unique_ptr<ThirdOctaveBank> bank_;
    std::unique_ptr<MicCorrectionFilter> correction_;  // none without a correction
    StatisticalLevels statistics_;
    NoiseDose dose_;
    std::function<void(const SecondRecord&)> onSecond_;
    std::vector<double> input_;
    std::vector<float> clean_;  // a block with its non-finite samples replaced
    std::size_t nonFiniteSamples_ = 0;
    bool overload_ = false, secondOverload_ = false;
    // dB of a white floor in each band, after the correction
    std::array<double, kBandCount> bandShare_{};
    std::size_t samples_ = 0;
    std::size_t tickSamples_, tickPosition_ = 0;  // statistics and dose every 10 ms
    double tickEnergyA_ = 0;
    std::size_t secondPosition_ = 0;
    SecondRecord second_;
    double fastCoefficient_, slowCoefficient_;
    std::size_t fastSettle_, slowSettle_;
};

}  // namespace stagehand::meter
