// Play, pause, resume, stop, delayed play and looping land on the right output samples with the
// offline device (750 frames per world frame at 48 kHz).
#include <gtest/gtest.h>

#include "engine/audio/realtime/band_limited_kernel.h"
#include "offline_audio.h"

namespace stagehand::testing {
namespace {

float frameValue(std::size_t clipFrame) {
    return float(clipFrame + 1) / 65536.0f;
}

// Expects out[i] to be clip frame first + i, for i in [from, to).
void expectClipFrames(const std::vector<float>& out, std::size_t from, std::size_t to,
                      std::size_t first) {
    for (std::size_t i = from; i < to; ++i)
        ASSERT_EQ(out[i], frameValue(first + i - from)) << "output sample " << i;
}

void expectSilence(const std::vector<float>& out, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) ASSERT_EQ(out[i], 0.0f) << "output sample " << i;
}

TEST(Transport, PlayStartsAtTheFirstSampleOfTheNextBlock) {
    OfflineAudio audio;
    auto& s = audio.source(countingClip(48000));
    audio.frames(3);
    s.play();
    EXPECT_TRUE(s.isPlaying());  // at once, before the audio thread has the command
    EXPECT_EQ(s.position(), 0);
    audio.frames(1);
    const auto out = audio.output(2 * kFrameSamples);
    expectSilence(out, 0, kFrameSamples);
    expectClipFrames(out, kFrameSamples, 2 * kFrameSamples, 0);
    EXPECT_EQ(s.position(), std::int64_t(kFrameSamples));
    // The right channel carries the clip's right channel.
    EXPECT_EQ(audio.output(1, 1)[0], -frameValue(kFrameSamples - 1));
}

TEST(Transport, DelayedPlayStartsAfterExactlyTheDelay) {
    struct Case {
        float seconds;
        std::size_t delayFrames;
    };
    for (const Case c : {Case{0.0f, 0}, Case{0.01f, 480}, Case{0.02f, 960}, Case{0.03125f, 1500}}) {
        OfflineAudio audio;
        auto& s = audio.source(countingClip(48000));
        audio.frames(1);
        s.playDelayed(c.seconds);
        EXPECT_TRUE(s.isPlaying());
        audio.frames(3);
        const auto out = audio.output(3 * kFrameSamples);
        expectSilence(out, 0, c.delayFrames);
        expectClipFrames(out, c.delayFrames, out.size(), 0);
    }
}

TEST(Transport, PauseHoldsThePositionAndResumeContinuesFromIt) {
    OfflineAudio audio;
    auto& s = audio.source(countingClip(48000));
    s.play();
    audio.frames(2);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    audio.frames(1);
    expectSilence(audio.output(kFrameSamples), 0, kFrameSamples);
    EXPECT_EQ(s.position(), std::int64_t(2 * kFrameSamples));
    EXPECT_FALSE(s.isPlaying());

    s.resume();
    EXPECT_TRUE(s.isPlaying());
    audio.frames(1);
    expectClipFrames(audio.output(kFrameSamples), 0, kFrameSamples, 2 * kFrameSamples);
    EXPECT_EQ(s.position(), std::int64_t(3 * kFrameSamples));
}

TEST(Transport, StopSilencesAndRewindsAndPlayStartsOver) {
    OfflineAudio audio;
    auto& s = audio.source(countingClip(48000));
    s.play();
    audio.frames(2);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.position(), 0);
    audio.frames(1);
    expectSilence(audio.output(kFrameSamples), 0, kFrameSamples);
    s.play();
    audio.frames(1);
    expectClipFrames(audio.output(kFrameSamples), 0, kFrameSamples, 0);
    // Resume after stop does nothing.
    s.stop();
    s.resume();
    audio.frames(1);
    expectSilence(audio.output(kFrameSamples), 0, kFrameSamples);
    EXPECT_FALSE(s.isPlaying());
}

TEST(Transport, LoopWrapsToTheClipStart) {
    OfflineAudio audio;
    auto& s = audio.source(countingClip(1000));
    s.setLoop(true);
    s.play();
    audio.frames(2);
    const auto out = audio.output(kFrameSamples);  // clip frames 750 .. 1499, wrapped at 1000
    expectClipFrames(out, 0, 250, 750);
    expectClipFrames(out, 250, kFrameSamples, 0);
    EXPECT_EQ(s.position(), 500);
    EXPECT_TRUE(s.isPlaying());
}

TEST(Transport, AClipThatDoesNotLoopEndsAndStops) {
    OfflineAudio audio;
    auto& s = audio.source(countingClip(1000));
    s.play();
    audio.frames(2);
    const auto out = audio.output(kFrameSamples);
    expectClipFrames(out, 0, 250, 750);
    expectSilence(out, 250, kFrameSamples);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.position(), 0);
}

TEST(Transport, PauseDuringADelayKeepsTheRestOfTheDelay) {
    OfflineAudio audio;
    auto& s = audio.source(countingClip(48000));
    s.playDelayed(1000.0f / 48000.0f);  // 1000 frames
    audio.frames(1);                    // 750 of them pass
    s.pause();
    audio.frames(2);
    s.resume();
    audio.frames(1);
    const auto out = audio.output(kFrameSamples);
    expectSilence(out, 0, 250);
    expectClipFrames(out, 250, kFrameSamples, 0);
}

TEST(Transport, AClipAtAnotherRateIsResampled) {
    OfflineAudio audio;
    // 24 kHz clip at 48 kHz output: each clip frame lasts two output frames, heard through the
    // band-limited kernel a fixed lag behind the cursor; the clip's ramp comes through as a ramp.
    auto& s = audio.source(countingClip(48000, 24000));
    s.play();
    audio.frames(1);
    const auto out = audio.output(kFrameSamples);
    const auto lag = double(realtime::BandLimitedKernel::reach(24000, 48000));
    for (std::size_t n = 200; n < kFrameSamples; ++n)
        ASSERT_NEAR(out[n], (double(n) / 2 - lag + 1) / 65536, 1e-3 / 65536) << n;
    EXPECT_EQ(s.position(), std::int64_t(kFrameSamples / 2) - std::int64_t(lag));
}

}  // namespace
}  // namespace stagehand::testing
