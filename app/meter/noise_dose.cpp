#include "app/meter/noise_dose.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stagehand::meter {

namespace {

// Halvings of the allowed time beyond which the dose is taken as this many: 2^1000 times the
// daily allowance a second is already beyond any real exposure, and the sum stays finite.
constexpr double kMostHalvings = 1000;

}  // namespace

void NoiseDose::add(double levelDb, double seconds) {
    if (!(levelDb >= criterion_.thresholdLevel) || !std::isfinite(levelDb)) return;
    // The fraction of the allowance used is seconds / allowed time, where the allowed time is
    // criterionHours halved once per exchange rate above the criterion.
    const double halvings =
        std::min((levelDb - criterion_.criterionLevel) / criterion_.exchangeRate, kMostHalvings);
    const double percent = 100 * seconds / (criterion_.criterionHours * 3600) * std::exp2(halvings);
    dose_ = std::min(dose_ + percent, std::numeric_limits<double>::max());
}

double NoiseDose::timeWeightedAverage() const {
    if (dose_ <= 0) return -std::numeric_limits<double>::infinity();
    return criterion_.criterionLevel + criterion_.exchangeRate * std::log2(dose_ / 100);
}

}  // namespace stagehand::meter
