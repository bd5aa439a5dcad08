// Noise dose against its definition (time over the allowed time, which halves per exchange rate
// above the criterion), and finite for any finite level however absurd.
#include "app/meter/noise_dose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace stagehand::meter {
namespace {

TEST(NoiseDose, FollowsTheAllowedTimeOfEachLevel) {
    NoiseDose dose(kDose85Exchange3);
    dose.add(85, 4 * 3600);  // half the day at the criterion
    EXPECT_NEAR(dose.dosePercent(), 50, 1e-9);
    dose.add(88, 2 * 3600);  // 3 dB more halves the allowance: 2 h of 4 h
    EXPECT_NEAR(dose.dosePercent(), 100, 1e-9);
    EXPECT_NEAR(dose.timeWeightedAverage(), 85, 1e-9);

    NoiseDose osha(kDose90Exchange5);
    osha.add(79.9, 8 * 3600);  // below the threshold: nothing
    EXPECT_EQ(osha.dosePercent(), 0);
    osha.add(95, 2 * 3600);  // 2 h of 4 h
    EXPECT_NEAR(osha.dosePercent(), 50, 1e-9);
}

TEST(NoiseDose, AnyFiniteLevelGivesAFiniteDose) {
    const double max = std::numeric_limits<double>::max();
    for (const double level : {3991.0, 1e6, 1e308, max, -1e6, -max}) {
        for (const DoseCriterion criterion : {kDose85Exchange3, kDose90Exchange5}) {
            NoiseDose dose(criterion);
            for (int i = 0; i < 100; ++i) dose.add(level, 0.01);
            EXPECT_TRUE(std::isfinite(dose.dosePercent())) << level;
            EXPECT_GE(dose.dosePercent(), 0) << level;
            const double twa = dose.timeWeightedAverage();
            EXPECT_TRUE(std::isfinite(twa) || (twa < 0 && dose.dosePercent() == 0)) << level;
        }
    }
    NoiseDose loud;
    loud.add(4000, 1);
    EXPECT_GT(loud.dosePercent(), 1e100);  // saturated, still ordered above any real dose
}

}  // namespace
}  // namespace stagehand::meter
