// The measurement signals: their levels, the ramp-up at the start, the ramped mute, the
// periodic noise's period and the sweep's frequency course.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "app/system/signal_generator.h"

namespace stagehand::system {
namespace {

constexpr double kRate = 48000;

double rmsDb(const std::vector<float>& v, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(v[i]) * double(v[i]);
    return 10 * std::log10(sum / double(to - from));
}

struct LevelCase {
    SignalKind kind;
    double expectedDb;  // RMS at -20 dBFS: the noises' own, a sine's 3 dB below its peak
};

class GeneratorLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(GeneratorLevel, RampsUpThenHoldsItsLevel) {
    GeneratorSettings settings;
    settings.kind = GetParam().kind;
    settings.levelDbfs = -20;
    settings.period = 4096;
    SignalGenerator generator(settings, kRate);
    std::vector<float> out(std::size_t(4 * kRate));
    generator.render(out.data(), out.size());
    const auto second = std::size_t(kRate);
    EXPECT_LT(rmsDb(out, 0, second / 10), GetParam().expectedDb - 20);  // the first 100 ms
    EXPECT_NEAR(rmsDb(out, 3 * second, 4 * second), GetParam().expectedDb, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GeneratorLevel,
                         ::testing::Values(LevelCase{SignalKind::Pink, -20},
                                           LevelCase{SignalKind::White, -20},
                                           LevelCase{SignalKind::PeriodicPink, -20},
                                           LevelCase{SignalKind::Sine, -23.0103}));

TEST(SignalGenerator, MuteRampsDownAndBackWithoutAStep) {
    GeneratorSettings settings;
    settings.kind = SignalKind::Sine;
    settings.levelDbfs = 0;
    SignalGenerator generator(settings, kRate);
    std::vector<float> out(std::size_t(3 * kRate));
    generator.render(out.data(), out.size());  // past the ramp-up
    generator.setMuted(true);
    std::vector<float> muting(std::size_t(0.1 * kRate));
    generator.render(muting.data(), muting.size());
    double largestStep = 0;
    float previous = out.back();
    for (float v : muting) {
        largestStep = std::max(largestStep, double(std::abs(v - previous)));
        previous = v;
    }
    // A 1 kHz sine at full scale moves at most 2π·1000/48000 per sample; a cut would jump.
    EXPECT_LT(largestStep, 2 * std::numbers::pi * 1000 / kRate * 1.01);
    EXPECT_GT(std::abs(muting[10]), 0.0f);  // not cut at once
    for (std::size_t i = std::size_t(0.06 * kRate); i < muting.size(); ++i)
        ASSERT_EQ(muting[i], 0.0f);
}

TEST(SignalGenerator, PeriodicPinkRepeatsItsPeriodExactly) {
    GeneratorSettings settings;
    settings.kind = SignalKind::PeriodicPink;
    settings.period = 2048;
    SignalGenerator generator(settings, kRate);
    std::vector<float> out(std::size_t(3 * kRate));
    generator.render(out.data(), out.size());
    const std::size_t from = std::size_t(2.5 * kRate);
    for (std::size_t i = from; i < from + 2048; ++i) ASSERT_EQ(out[i], out[i + 2048]);
}

TEST(SignalGenerator, SweepRisesExponentiallyAndPlaysOnce) {
    SweepSettings sweep;
    sweep.startHz = 100;
    sweep.endHz = 6400;  // six octaves in 3 s: one octave per half second
    sweep.seconds = 3;
    const LogSweep log(sweep, kRate);
    // Zero crossings per 20 ms window give the frequency; it doubles every 0.5 s.
    auto frequencyAt = [&](double t) {
        const auto from = std::int64_t(t * kRate), to = from + std::int64_t(0.02 * kRate);
        int crossings = 0;
        for (std::int64_t i = from; i < to; ++i)
            crossings += (log.sample(i) < 0) != (log.sample(i + 1) < 0);
        return crossings / 2 / 0.02;
    };
    EXPECT_NEAR(frequencyAt(1.0) / frequencyAt(0.5), 2.0, 0.15);
    EXPECT_NEAR(frequencyAt(2.5) / frequencyAt(2.0), 2.0, 0.1);
    EXPECT_NEAR(frequencyAt(1.5), 800 * std::exp2(0.02 / 2 / 0.5), 60);

    GeneratorSettings settings;
    settings.kind = SignalKind::Sweep;
    settings.sweep = sweep;
    SignalGenerator generator(settings, kRate);
    std::vector<float> out(std::size_t(4 * kRate));
    generator.render(out.data(), out.size());
    for (std::size_t i = std::size_t(3 * kRate); i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f);
}

}  // namespace
}  // namespace stagehand::system
