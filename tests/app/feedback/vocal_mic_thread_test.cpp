// The trainer's vocal mic as a real audio thread plays it (run under ThreadSanitizer in CI), the
// fader, notches and stage noise set from the main thread while it runs: above the loop's margin
// it howls at the frequency the reference predicts, under the ceiling; a notch there makes it die
// away; in another room, below the margin, a burst dies away. The audio thread allocates nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "allocation_counter.h"
#include "app/feedback/vocal_mic_insert.h"
#include "audio_churn.h"
#include "loop_reference.h"
#include "tone_measure.h"

namespace stagehand::testing {
namespace {

constexpr int kRate = 48000;

// Waits until the source has played `seconds` more; fails the test after 30 s.
void waitForOutput(const SoundSource& source, double seconds) {
    const std::uint64_t target = source.outputFrames() + std::uint64_t(seconds * kRate);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (source.outputFrames() < target) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the audio thread made no progress";
            return;
        }
        std::this_thread::yield();
    }
}

// The newest `seconds` of what the PA played (the left side; both carry it).
std::vector<float> newest(const SoundSource& source, double seconds) {
    std::vector<float> out(std::size_t(seconds * kRate));
    source.outputSamples(out, 0);
    return out;
}

TEST(VocalMicOnTheAudioThread, HowlsWherePredictedANotchEndsItAndABurstBelowTheMarginDies) {
    World world;
    auto device = std::make_unique<ThreadedDevice>([] { countAllocationsOnThisThread(true); });
    world.addService(threadedSystem(std::move(device)));
    SoundSource& source = world.createObject("Vocal mic").add<SoundSource>();
    resetCountedAllocations();

    // Past the first ring, short of the next.
    const RoomModel room = drawRoom(2, kRate);
    auto mic = std::make_shared<VocalMicInsert>(room);
    const auto ring = crossings(room, mic->strip());
    ASSERT_GE(ring.size(), 2u);
    const double over = std::min(2.0, 0.5 * (marginDb(ring[1]) - marginDb(ring[0])));
    ASSERT_GT(over, 0.2);
    mic->setFader(float(marginDb(ring[0]) + over));
    source.setInsert(mic);
    waitForOutput(source, 2.5);
    const std::vector<float> howl = newest(source, 0.25);
    float peak = 0;
    for (float x : howl) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.7f) << "it did not grow";
    EXPECT_LE(peak, FeedbackLoop::kCeiling);
    const double heard = toneFrequency(howl, howl.size(), kRate);
    EXPECT_LT(std::fabs(std::log2(heard / ring[0].frequency)), 1.0 / 24)
        << heard << " Hz, predicted " << ring[0].frequency;
    EXPECT_LT(mic->limiterGain(), 1.0f);

    // A notch at the ring, deep enough for the reference to put the loop below 1 there, and the
    // stage gone quiet.
    ASSERT_TRUE(mic->setNotch(0, {true, heard, float(-over - 4), 12}));
    mic->setStageNoise(0);
    waitForOutput(source, 1.5);
    EXPECT_LT(rmsOfLast(newest(source, 0.25), std::size_t(0.25 * kRate)), 1e-4);

    // Another exercise's room, below its margin: a burst of stage noise, then quiet.
    const RoomModel other = drawRoom(3, kRate);
    auto quiet = std::make_shared<VocalMicInsert>(other);
    quiet->setFader(float(marginDb(crossings(other, quiet->strip()).front()) - 3));
    quiet->setStageNoise(0.1f);
    source.setInsert(quiet);
    waitForOutput(source, 0.2);
    const double burst = rmsOfLast(newest(source, 0.1), std::size_t(0.1 * kRate));
    EXPECT_GT(burst, 1e-3);
    quiet->setStageNoise(0);
    waitForOutput(source, 1.5);
    EXPECT_LT(rmsOfLast(newest(source, 0.25), std::size_t(0.25 * kRate)), burst * 1e-4);

    EXPECT_EQ(countedAllocations(), 0) << "heap allocations on the audio thread";
}

}  // namespace
}  // namespace stagehand::testing
