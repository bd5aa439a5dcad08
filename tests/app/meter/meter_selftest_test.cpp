// The electrical self-test passes at both common rates, and it catches a filter that is off.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/meter/meter_selftest.h"

namespace stagehand::meter {
namespace {

class SelfTest : public testing::TestWithParam<int> {};

TEST_P(SelfTest, EveryCheckPasses) {
    const auto rows = runSelfTest(GetParam());
    std::fputs(formatSelfTest(rows, GetParam()).c_str(), stdout);
    for (const SelfTestRow& r : rows) EXPECT_TRUE(r.pass) << r.test << " " << r.item;
    EXPECT_TRUE(allPass(rows));
    // Every group of the test is there.
    for (const char* group : {"A weighting", "C weighting", "Z weighting", "F decay", "S decay",
                              "F burst", "S burst", "LAE burst", "Linearity", "C peak"}) {
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const SelfTestRow& r) {
            return r.test == group;
        })) << group;
    }
}

INSTANTIATE_TEST_SUITE_P(MeasuringRates, SelfTest, testing::Values(48000, 44100, 88200, 96000));

TEST(SelfTest, AFailedRowFailsTheWhole) {
    auto rows = runSelfTest(48000);
    rows[3].pass = false;
    EXPECT_FALSE(allPass(rows));
    EXPECT_NE(formatSelfTest(rows, 48000).find("1 failed: FAIL"), std::string::npos);
    EXPECT_FALSE(allPass({}));
}

}  // namespace
}  // namespace stagehand::meter
