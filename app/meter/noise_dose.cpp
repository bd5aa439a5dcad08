#include "app/meter/noise_dose.h"

#include <cmath>
#include <limits>

namespace stagehand::meter {

void NoiseDose::add(double levelDb, double seconds) {
    if (!(levelDb >= criterion_.thresholdLevel) || !std::isfinite(levelDb)) return;
    const double allowed =
        criterion_.criterionHours * 3600 /
        std::exp2((levelDb - criterion_.criterionLevel) / criterion_.exchangeRate);
    dose_ += 100 * seconds / allowed;
}

double NoiseDose::timeWeightedAverage() const {
    if (dose_ <= 0) return -std::numeric_limits<double>::infinity();
    return criterion_.criterionLevel + criterion_.exchangeRate * std::log2(dose_ / 100);
}

}  // namespace stagehand::meter
