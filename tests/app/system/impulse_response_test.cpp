// The impulse response from the sweep and the decay figures per octave band, on the room built
// by hand: the delay, T30 against the tail's own decay time, EDT and C80 against the plain
// computation on the room's response in the same band.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "app/system/decay_analysis.h"
#include "app/system/delay_finder.h"
#include "app/system/log_sweep.h"
#include "iso_reference.h"
#include "known_room.h"

namespace stagehand::system {
namespace {

constexpr double kRate = 48000;

// The whole chain on a reverberant room (the tail 10 dB above the direct sound, as far from a
// speaker), with noise at -60 dBFS.
TEST(ImpulseResponse, SweepGivesTheRoomsDelayAndDecayFigures) {
    testing::RoomSpec spec;
    spec.tailDb = 10;
    spec.lengthSeconds = 1.5;
    const auto room = testing::knownRoom(spec);
    SweepSettings settings;
    settings.seconds = 2;
    const LogSweep sweep(settings, kRate);
    std::vector<float> played = sweep.samples();
    for (float& v : played) v *= 0.5f;  // -6 dBFS
    played.resize(played.size() + std::size_t(1.6 * kRate), 0.0f);
    const auto recorded = testing::throughRoom(played, room, -60);

    const auto response = sweep.impulseResponse(recorded, std::int64_t(1.5 * kRate));
    EXPECT_FALSE(response.tailCut);
    const DelayEstimate delay = delayOfImpulseResponse(response.ir, kRate);
    ASSERT_TRUE(delay.found);
    EXPECT_NEAR(delay.seconds * 1000, 12.345, 0.02);

    const auto figures = analyseDecay(response.ir, kRate);
    ASSERT_EQ(figures.size(), kDecayBands.size());
    for (const DecayFigures& band : figures) {
        SCOPED_TRACE(band.centreHz);
        const auto reference =
            testing::referenceFigures(testing::octaveBand(room, band.centreHz, kRate), kRate);
        ASSERT_TRUE(band.edt && band.t30 && band.c80);
        if (band.centreHz >= 250 && band.centreHz <= 4000) {
            EXPECT_NEAR(*band.t30, spec.decaySeconds, 0.05 * spec.decaySeconds);
        }
        EXPECT_NEAR(*band.edt, reference.edt, 0.1 * reference.edt);
        EXPECT_NEAR(*band.c80, reference.c80, 0.5);
    }
}

struct FloorCase {
    double floorDb;  // the noise floor under the decay's start
    bool t30, edt;   // which figures the range allows
};

class DecayRange : public ::testing::TestWithParam<FloorCase> {};

// An exponential decay over a noise floor: with enough range the figures come out right despite
// the floor (it is cut off and made up for); with too little, the figure is left empty.
TEST_P(DecayRange, CorrectsForTheFloorOrSaysTheRangeIsTooShort) {
    const auto [floorDb, t30, edt] = GetParam();
    std::mt19937 random(3);
    std::normal_distribution<double> gauss(0.0, 1.0);
    const double decay = 0.5;
    std::vector<double> ir(std::size_t(2.0 * kRate));
    const double floor = std::pow(10.0, floorDb / 20);
    for (std::size_t i = 0; i < ir.size(); ++i) {
        const double t = double(i) / kRate;
        const double decaying = gauss(random) * std::pow(10.0, -3 * t / decay);
        ir[i] = decaying + floor * gauss(random);
    }
    const DecayFigures figures = analyseDecayBand(ir, kRate);
    EXPECT_EQ(figures.t30.has_value(), t30);
    EXPECT_EQ(figures.edt.has_value(), edt);
    if (figures.t30) {
        EXPECT_NEAR(*figures.t30, decay, 0.05 * decay);
    }
    if (figures.edt) {
        EXPECT_NEAR(*figures.edt, decay, 0.1 * decay);
    }
}

INSTANTIATE_TEST_SUITE_P(Floors, DecayRange,
                         ::testing::Values(FloorCase{-70, true, true}, FloorCase{-50, true, true},
                                           FloorCase{-35, false, true},
                                           FloorCase{-12, false, false}));

TEST(ImpulseResponse, ARecordingShorterThanTheSweepAndRoomIsToldNotCrashed) {
    SweepSettings settings;
    settings.seconds = 1;
    const LogSweep sweep(settings, kRate);
    const std::vector<float> recording(1000, 0.0f);
    const auto response = sweep.impulseResponse(recording, 4800);
    EXPECT_TRUE(response.tailCut);
    EXPECT_EQ(response.ir.size(), 4800u);
    const auto figures = analyseDecay(response.ir, kRate);
    for (const auto& band : figures) EXPECT_FALSE(band.t30.has_value());
}

TEST(ImpulseResponse, DistortionFallsBeforeTimeZero) {
    // A squaring nonlinearity adds harmonics; from time zero on, the response is the linear
    // system's all the same.
    SweepSettings settings;
    settings.seconds = 1;
    const LogSweep sweep(settings, kRate);
    std::vector<float> clean = sweep.samples();
    clean.resize(clean.size() + 4800, 0.0f);
    std::vector<float> distorted = clean;
    for (float& v : distorted) v = v + 0.1f * v * v;
    const auto linear = sweep.impulseResponse(clean, 4800);
    const auto response = sweep.impulseResponse(distorted, 4800);
    EXPECT_GT(linear.ir[0], 0.7);  // the band-limited unit impulse
    double worst = 0;
    for (std::size_t i = 0; i < response.ir.size(); ++i)
        worst = std::max(worst, std::abs(response.ir[i] - linear.ir[i]));
    EXPECT_LT(worst, 0.01);
}

}  // namespace
}  // namespace stagehand::system
