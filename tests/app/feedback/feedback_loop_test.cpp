// The trainer's feedback loop against its gain and phase worked out apart (loop_reference.h):
// below the margin a burst dies away; above it a howl grows at the predicted frequency, held at
// -1 dB of full scale; a notch there makes it die away again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "app/feedback/feedback_loop.h"
#include "engine/audio/realtime/pink_noise.h"
#include "loop_reference.h"
#include "tone_measure.h"

namespace stagehand::testing {
namespace {

constexpr int kRate = 48000;
constexpr std::uint32_t kSeeds[] = {1, 2, 3};

// Runs the loop for `seconds` on a source of pink noise at `rms` for its first burstSeconds and
// silence after; returns what the PA played.
std::vector<float> run(FeedbackLoop& loop, double seconds, double burstSeconds, float rms,
                       std::uint32_t seed = 11) {
    std::vector<float> source(std::size_t(seconds * kRate), 0.0f), out(source.size());
    realtime::PinkNoise noise(seed);
    noise.fill(std::span<float>(source).first(std::size_t(burstSeconds * kRate)), rms);
    for (std::size_t at = 0; at < source.size(); at += 512) {
        const std::size_t n = std::min<std::size_t>(512, source.size() - at);
        loop.process(std::span<const float>(source).subspan(at, n),
                     std::span<float>(out).subspan(at, n));
    }
    return out;
}

double rmsOfLast(const std::vector<float>& v, double seconds) {
    return testing::rmsOfLast(std::span<const float>(v), std::size_t(seconds * kRate));
}

double toneFrequency(const std::vector<float>& v, double seconds) {
    return testing::toneFrequency(std::span<const float>(v), std::size_t(seconds * kRate), kRate);
}

TEST(FeedbackLoopTest, BelowTheMarginABurstDiesAway) {
    for (const std::uint32_t seed : kSeeds) {
        SCOPED_TRACE(seed);
        const RoomModel room = drawRoom(seed);
        FeedbackLoop loop(room);
        const auto ring = crossings(room, loop.strip());
        ASSERT_FALSE(ring.empty());
        loop.setFader(float(marginDb(ring.front()) - 3));
        const std::vector<float> out = run(loop, 1.5, 0.1, 0.1f);
        const double burst =
            std::sqrt(std::inner_product(out.begin(), out.begin() + 4800, out.begin(), 0.0) / 4800);
        EXPECT_GT(burst, 1e-3);
        EXPECT_LT(rmsOfLast(out, 0.25), burst * 1e-4);  // 80 dB down
    }
}

TEST(FeedbackLoopTest, AboveTheMarginItHowlsWherePredictedUnderTheCeilingAndANotchEndsIt) {
    for (const std::uint32_t seed : kSeeds) {
        SCOPED_TRACE(seed);
        const RoomModel room = drawRoom(seed);
        FeedbackLoop loop(room);
        const auto ring = crossings(room, loop.strip());
        ASSERT_GE(ring.size(), 2u);
        // Past the first ring, short of the next one.
        const double over = std::min(2.0, 0.5 * (marginDb(ring[1]) - marginDb(ring[0])));
        ASSERT_GT(over, 0.2);
        loop.setFader(float(marginDb(ring[0]) + over));
        const std::vector<float> howl = run(loop, 2.0, 0.05, 0.001f);
        const float peak = *std::max_element(
            howl.begin(), howl.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_GT(std::fabs(peak), 0.7f) << "it did not grow";
        EXPECT_LE(std::fabs(peak), FeedbackLoop::kCeiling);
        const double heard = toneFrequency(howl, 0.5);
        EXPECT_LT(std::fabs(std::log2(heard / ring[0].frequency)), 1.0 / 24)
            << heard << " Hz, predicted " << ring[0].frequency;

        // A notch at the ring, deep enough for the reference to put the loop below 1 there.
        loop.strip().setNotch(0, {true, heard, float(-over - 4), 12});
        const auto after = crossings(room, loop.strip());
        ASSERT_LT(after.front().gain * std::pow(10.0, (marginDb(ring[0]) + over) / 20), 1.0);
        const std::vector<float> quiet = run(loop, 1.5, 0, 0);
        EXPECT_LT(rmsOfLast(quiet, 0.25), 1e-4);
    }
}

TEST(FeedbackLoopTest, TheLimiterHoldsTheCeilingWhateverComesIn) {
    const RoomModel room = drawRoom(4);
    FeedbackLoop loop(room);
    loop.setFader(float(marginDb(crossings(room, loop.strip()).front()) + 12));
    const std::vector<float> out = run(loop, 1.0, 1.0, 1.0f);  // a full-scale source, howling
    float peak = 0;
    for (float x : out) peak = std::max(peak, std::fabs(x));
    EXPECT_LE(peak, FeedbackLoop::kCeiling);
    EXPECT_GT(peak, 0.85f);
    EXPECT_LT(loop.limiterGain(), 1.0f);
}

TEST(FeedbackLoopTest, TheSameSeedGivesTheSameRoomAndOthersOtherRings) {
    const RoomModel a = drawRoom(7), b = drawRoom(7), c = drawRoom(8);
    EXPECT_EQ(a.delaySamples, b.delaySamples);
    EXPECT_EQ(a.resonances[0].frequency, b.resonances[0].frequency);
    EXPECT_NE(a.resonances[0].frequency, c.resonances[0].frequency);
    for (const RoomModel& r : {a, c}) {
        EXPECT_GE(r.delaySamples, int(RoomModel::kShortestDelay * kRate));
        EXPECT_LE(r.delaySamples, int(RoomModel::kLongestDelay * kRate) + 1);
    }
}

}  // namespace
}  // namespace stagehand::testing
