// Noise dose and time-weighted average for a criterion: the dose is the percentage of the daily
// allowance used, where the allowed time halves for every `exchangeRate` decibels above the
// criterion level; levels below the threshold count for nothing. Any single thread; one owner.
#pragma once

namespace stagehand::meter {

struct DoseCriterion {
    double criterionLevel = 85;  // dB(A) allowed for criterionHours
    double exchangeRate = 3;     // dB per halving of the allowed time
    double thresholdLevel = -1e9;
    double criterionHours = 8;
};

// 85 dB, 3 dB exchange, no threshold; 90 dB, 5 dB exchange, 80 dB threshold.
constexpr DoseCriterion kDose85Exchange3{85, 3, -1e9, 8};
constexpr DoseCriterion kDose90Exchange5{90, 5, 80, 8};

class NoiseDose {
  public:
    explicit NoiseDose(DoseCriterion criterion = kDose85Exchange3) : criterion_(criterion) {}

    // An interval of `seconds` at the A-weighted level `levelDb`. Any finite level keeps the dose
    // finite (it saturates far beyond any real exposure).
    void add(double levelDb, double seconds);
    void clear() { dose_ = 0; }
    const DoseCriterion& criterion() const { return criterion_; }
    double dosePercent() const { return dose_; }
    // The level that gives this dose over criterionHours; -inf with no dose.
    double timeWeightedAverage() const;

  private:
    DoseCriterion criterion_;
    double dose_ = 0;
};

}  // namespace stagehand::meter
