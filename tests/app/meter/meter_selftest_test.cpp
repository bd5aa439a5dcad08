// The electrical self-test passes on the meter at every measuring rate, and fails when any one
// measuring piece is wrong: a table of faults, each planted as a one-line change would make it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>

#include "app/meter/biquad.h"
#include "app/meter/meter_selftest.h"

namespace stagehand::meter {
namespace {

class SelfTest : public testing::TestWithParam<int> {};

TEST_P(SelfTest, EveryCheckPasses) {
    const auto rows = runSelfTest(GetParam());
    std::fputs(formatSelfTest(rows, GetParam()).c_str(), stdout);
    for (const SelfTestRow& r : rows) EXPECT_TRUE(r.pass) << r.test << " " << r.item;
    EXPECT_TRUE(allPass(rows));
    for (const char* group : {"A weighting", "C weighting", "Z weighting", "A tracking", "At 1 kHz",
                              "Level", "F decay", "S decay", "F burst", "S burst", "LAE burst",
                              "Linearity", "C peak", "Statistics", "Dose", "Band mask"}) {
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

// What moving a real pole of an analog weighting from `fromHz` to `toHz` multiplies the weighting
// by: (s + from) / (s + to), by the bilinear transform with both corners pre-warped, scaled to 1
// at 0 Hz (a pole of the low-pass pair, whose numerator moves with it) or at high frequencies (a
// pole of the high-pass part).
Biquad movedPole(double fromHz, double toHz, int rate, bool unityAtZero) {
    const double k = 2.0 * rate;
    auto warp = [&](double f) { return k * std::tan(std::numbers::pi * f / rate); };
    const double a = warp(fromHz), b = warp(toHz), gain = unityAtZero ? b / a : 1;
    Biquad s;
    s.b0 = gain * (k + a) / (k + b);
    s.b1 = gain * (a - k) / (k + b);
    s.a1 = (b - k) / (k + b);
    return s;
}

// The meter's weightings, with extra sections and a gain after the faulty ones.
using Sections = std::vector<Biquad>;
MeterParts withWeighting(std::set<Weighting> faulty, std::function<Sections(int rate)> sections,
                         double gain = 1) {
    MeterParts parts = meterParts();
    const auto real = parts.weight;
    parts.weight = [=](Weighting w, int rate, std::span<const double> signal) {
        std::vector<double> out = real(w, rate, signal);
        if (!faulty.contains(w)) return out;
        for (Biquad s : sections(rate)) s.run(out.data(), out.data(), out.size());
        for (double& y : out) y *= gain;
        return out;
    };
    return parts;
}

// The meter's bank run at a rate it was not designed for: every band moves by the ratio.
std::array<double, kBandCount> bankAt(double designRate, std::span<const float> signal,
                                      std::size_t settle) {
    return meterParts().bands(int(std::lround(designRate)), signal, settle);
}

struct PlantedFault {
    const char* name;
    std::function<MeterParts()> parts;
};

const PlantedFault kFaults[] = {
    {"A: the 107.7 Hz pole at 150 Hz",
     [] {
         return withWeighting({Weighting::A}, [](int rate) {
             return Sections{movedPole(107.65265, 150, rate, false)};
         });
     }},
    {"A: A1000 at -1.0 dB instead of -2.0 dB",
     [] {
         return withWeighting(
             {Weighting::A}, [](int) { return Sections{}; }, std::pow(10.0, -1.0 / 20));
     }},
    {"A and C: the 12,194 Hz poles at 10 kHz",
     [] {
         return withWeighting({Weighting::A, Weighting::C}, [](int rate) {
             const Biquad s = movedPole(12194.217, 10000, rate, true);
             return Sections{s, s};
         });
     }},
    {"bands: centres 3 % low",
     [] {
         MeterParts parts = meterParts();
         parts.bands = [](int rate, std::span<const float> signal, std::size_t settle) {
             return bankAt(rate * 1.03, signal, settle);
         };
         return parts;
     }},
    {"bands: edges widened by 4 % each side",
     [] {
         MeterParts parts = meterParts();
         parts.bands = [](int rate, std::span<const float> signal, std::size_t settle) {
             const auto up = bankAt(rate / 1.04, signal, settle);
             const auto down = bankAt(rate * 1.04, signal, settle);
             std::array<double, kBandCount> out{};
             for (std::size_t b = 0; b < kBandCount; ++b) out[b] = std::max(up[b], down[b]);
             return out;
         };
         return parts;
     }},
    {"dose: the exchange rate doubled",
     [] {
         MeterParts parts = meterParts();
         parts.meter = [](MeterSettings settings) {
             settings.dose.exchangeRate *= 2;
             return std::make_unique<SoundLevelMeter>(settings);
         };
         return parts;
     }},
    {"statistics: L10 and L90 swapped",
     [] {
         MeterParts parts = meterParts();
         const auto real = parts.exceeded;
         parts.exceeded = [real](std::span<const double> levels, double percent) {
             return real(levels, 100 - percent);
         };
         return parts;
     }},
    {"level: every level raised 1 dB",
     [] {
         MeterParts parts = meterParts();
         parts.meter = [](MeterSettings settings) {
             settings.calibrationOffset += 1;
             return std::make_unique<SoundLevelMeter>(settings);
         };
         return parts;
     }},
};

class PlantedFaults : public testing::TestWithParam<std::tuple<std::size_t, int>> {};

TEST_P(PlantedFaults, FailTheSelfTest) {
    const auto [index, rate] = GetParam();
    const PlantedFault& fault = kFaults[index];
    const auto rows = runSelfTest(rate, fault.parts());
    std::string groups;
    std::size_t count = 0;
    for (const SelfTestRow& r : rows) {
        if (r.pass) continue;
        ++count;
        if (groups.find(r.test) == std::string::npos)
            groups += (groups.empty() ? "" : ", ") + r.test;
    }
    std::printf("%d Hz  %-40s -> %zu failed: %s\n", rate, fault.name, count, groups.c_str());
    EXPECT_FALSE(allPass(rows)) << fault.name;
}

INSTANTIATE_TEST_SUITE_P(Table, PlantedFaults,
                         testing::Combine(testing::Range(std::size_t(0), std::size(kFaults)),
                                          testing::Values(48000, 96000)));

}  // namespace
}  // namespace stagehand::meter
