// The measuring session over two streams: the delay found is the system's whole delay, also once
// a compensation is taken out (the compensated part is added back), tracking follows a delay
// that changes, and a sweep recorded through a known delay gives its response and figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/system/system_measurement.h"

namespace stagehand::system {
namespace {

constexpr int kRate = 48000;

// White noise from a fixed seed, in -0.5 .. 0.5.
std::vector<float> noise(std::size_t n) {
    std::vector<float> out(n);
    std::uint64_t state = 12345;
    for (float& v : out) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        v = float(double(state >> 11) / double(std::uint64_t(1) << 53)) - 0.5f;
    }
    return out;
}

// Writes `seconds` of the reference and of it `delay` samples later, updating every 0.1 s as
// the screen does.
void play(SystemMeasurement& m, const std::vector<float>& x, std::size_t& at, double seconds,
          std::size_t delay) {
    constexpr std::size_t block = kRate / 10;
    const std::size_t end = at + std::size_t(seconds * kRate);
    std::vector<float> y(block);
    for (; at + block <= end; at += block) {
        for (std::size_t i = 0; i < block; ++i) y[i] = at + i >= delay ? x[at + i - delay] : 0.0f;
        m.write(x.data() + at, y.data(), block);
        m.update();
    }
}

TEST(SystemMeasurement, TheDelayIsTheWholeOneAfterCompensationAndWhileTracking) {
    SystemMeasurement m(kRate);
    const auto x = noise(std::size_t(6 * kRate));
    std::size_t at = 0;
    play(m, x, at, 1.6, 240);  // 5 ms
    ASSERT_TRUE(m.findDelay().found);
    EXPECT_NEAR(m.delay().seconds * kRate, 240, 0.05);
    m.applyDelay();
    EXPECT_NEAR(m.transfer().delayCompensation() * kRate, 240, 0.05);
    play(m, x, at, 1.6, 240);
    EXPECT_NEAR(m.findDelay().seconds * kRate, 240, 0.05);

    // Tracking: the speaker moves 2 ms further away; the compensation follows.
    m.setTracking(true);
    play(m, x, at, 2.5, 336);
    EXPECT_NEAR(m.delay().seconds * kRate, 336, 0.05);
    EXPECT_NEAR(m.transfer().delayCompensation() * kRate, 336, 0.05);
}

TEST(SystemMeasurement, ASweepThroughADelayGivesItsResponse) {
    SystemMeasurement m(kRate);
    SweepSettings sweep;
    sweep.seconds = 1;
    m.startSweep(sweep);
    ASSERT_TRUE(m.recordingSweep());
    const LogSweep played(sweep, kRate);
    const auto samples = played.samples();
    std::vector<float> x(std::size_t((1 + SystemMeasurement::kResponseSeconds) * kRate) + 1024);
    // The sweep leaves 100 samples into the recording and arrives 480 samples (10 ms) later,
    // at half amplitude.
    for (std::size_t i = 0; i < samples.size(); ++i) x[100 + i] = samples[i];
    std::vector<float> y(x.size());
    for (std::size_t i = 480; i < y.size(); ++i) y[i] = 0.5f * x[i - 480];
    for (std::size_t at = 0; at + 512 <= x.size(); at += 512) {
        m.write(x.data() + at, y.data() + at, 512);
        m.update();
    }
    EXPECT_FALSE(m.recordingSweep());
    EXPECT_DOUBLE_EQ(m.sweepProgress(), 1.0);
    ASSERT_TRUE(m.sweepDelay().found);
    EXPECT_NEAR(m.sweepDelay().seconds * kRate, 480, 0.05);
    // Half the amplitude: the response's peak is half the reference's own response to the sweep.
    const auto response = m.impulseResponse();
    ASSERT_FALSE(response.empty());
    const auto left = played.impulseResponse(x, std::int64_t(response.size()));
    double peak = 0, own = 0;
    for (const double v : response) peak = std::max(peak, std::abs(v));
    for (const double v : left.ir) own = std::max(own, std::abs(v));
    EXPECT_NEAR(peak / own, 0.5, 0.01);
    EXPECT_EQ(m.decay().size(), kDecayBands.size());
}

}  // namespace
}  // namespace stagehand::system
