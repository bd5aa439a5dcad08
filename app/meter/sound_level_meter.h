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
#include "app/meter/noise_dose.h"
#include "app/meter/statistical_levels.h"
#include "app/meter/third_octave_bank.h"

namespace stagehand::meter {

struct MeterSettings {
    int sampleRate = 48000;  // a measuring rate (isMeasuringRate) for class 1 results and bands
    double calibrationOffset = 0;                  // dB added to every level
    Weighting statisticsWeighting = Weighting::A;  // of the F level sampled for L10, L50, L90
    double statisticsWindowSeconds = 0;            // 0: the whole run
    DoseCriterion dose = kDose85Exchange3;
    bool bands = true;
    // The microphone's response at each band centre, subtracted from the band levels.
    std::array<double, kBandCount> bandCorrection{};
};

// The levels of one frequency weighting.
struct WeightedLevels {
    double fast, slow;        // F and S time-weighted levels now
    double leq;               // since the last reset
    double exposure;          // sound exposure level (re 1 s)
    double fastMax, slowMax;  // since the last reset
    double fastMin, slowMin;  // since the time weighting settled (5 time constants)
    double peak;              // of the weighted signal
};

// One second of signal, for the log.
struct SecondRecord {
    double elapsedSeconds = 0;                          // at the end of the second
    double laeq = 0, lafmax = 0, lcpeak = 0, lzeq = 0;  // LAFmax and LCpeak within the second
    double dosePercent = 0;
    std::array<double, 3> weightedMeanSquare{};  // A, C, Z of this second, calibrated
    std::array<double, 3> weightedPeak{};        // peak levels of this second, dB
    std::array<double, kBandCount> bands{};      // dB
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
    // Samples that were not finite (not a number, or infinite) since the measurement started;
    // each was measured as 0.
    std::size_t nonFiniteSamples() const { return nonFiniteSamples_; }
    WeightedLevels levels(Weighting weighting) const;
    double statisticalLevel(double percent) const { return statistics_.exceeded(percent); }
    double dosePercent() const { return dose_.dosePercent(); }
    double timeWeightedAverage() const { return dose_.timeWeightedAverage(); }
    // Band i (0 = 25 Hz): its Leq since the reset, corrected.
    double bandLeq(std::size_t band) const;
    // Mean square to calibrated decibels.
    double toDecibels(double meanSquare) const;

  private:
    struct Chain;
    void processBlock(const float* samples, std::size_t count);
    void runTimeWeightings(std::size_t count);
    void finishSecond();
    void restartCounts();

    MeterSettings settings_;
    std::array<std::unique_ptr<Chain>, 3> chains_;
    std::unique_ptr<ThirdOctaveBank> bank_;
    StatisticalLevels statistics_;
    NoiseDose dose_;
    std::function<void(const SecondRecord&)> onSecond_;
    std::vector<double> input_;
    std::vector<float> clean_;  // a block with its non-finite samples replaced
    std::size_t nonFiniteSamples_ = 0;
    std::size_t samples_ = 0;
    std::size_t tickSamples_, tickPosition_ = 0;  // statistics and dose every 10 ms
    double tickEnergyA_ = 0;
    std::size_t secondPosition_ = 0;
    SecondRecord second_;
    double fastCoefficient_, slowCoefficient_;
    std::size_t fastSettle_, slowSettle_;
};

}  // namespace stagehand::meter
