// The capture reader: a screen reading it once a frame, whatever the frame's length, gets every
// sample the microphone heard exactly once and in order. The microphone is the null backend's
// generated sine, captured by the real audio system on the offline device, so what it heard is
// known sample for sample: A·sin(2π f n / rate) for the n-th sample.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "app/capture/capture_reader.h"
#include "engine/audio/sound_clip.h"
#include "offline_audio.h"

namespace stagehand::testing {
namespace {

MicrophoneInput sine(float hz, float amplitude) {
    return {MicrophoneInput::Kind::Sine, hz, amplitude, {}};
}

double heard(double hz, double amplitude, int rate, std::uint64_t n) {
    return amplitude * std::sin(2 * std::numbers::pi * hz * double(n) / rate);
}

// What a screen sees over a run: every block's samples appended, and the blocks' bookkeeping.
struct Reading {
    std::vector<float> samples;
    std::uint64_t firstOfGap = 0;  // the stream index after the first gap (0: none)
    std::uint64_t missed = 0;
    bool overload = false;
    bool inOrder = true;  // each block starts where the previous one ended (plus what it missed)
};

Reading readFrames(OfflineAudio& audio, CaptureReader& reader, const std::vector<float>& frames,
                   int count) {
    Reading r;
    std::uint64_t next = 0;
    for (int i = 0; i < count; ++i) {
        audio.world.step(frames[std::size_t(i) % frames.size()]);
        const CaptureBlock block = reader.read();
        if (block.first != next + block.missed) r.inOrder = false;
        if (block.missed > 0 && r.firstOfGap == 0) r.firstOfGap = block.first;
        r.missed += block.missed;
        r.overload = r.overload || block.overload;
        r.samples.insert(r.samples.end(), block.samples.begin(), block.samples.end());
        next = block.first + block.samples.size();
    }
    return r;
}

TEST(CaptureReaderTest, EverySampleOnceInOrderAtAnyFrameLength) {
    struct Case {
        const char* what;
        std::vector<float> frames;  // seconds, repeated in turn
        int outputRate, captureRate;
    };
    const Case cases[] = {
        {"60 frames a second", {1.0f / 60}, 48000, 48000},
        {"1/64 s", {1.0f / 64}, 48000, 44100},
        {"frames shorter than a render block", {0.001f}, 48000, 48000},
        {"a quarter second", {0.25f}, 44100, 48000},
        {"most of the clip", {0.9f}, 48000, 44100},
        {"uneven frames", {0.003f, 1.0f / 30, 0.41f, 0.0001f, 0.017f}, 48000, 44100},
        {"at the capture's rate", {1.0f / 60, 0.05f}, 44100, 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OfflineAudio audio(sine(1000, 0.5f), c.outputRate);
        CaptureReader reader;
        ASSERT_TRUE(reader.start(*audio.system, c.captureRate, 1));
        EXPECT_EQ(reader.state(), CaptureState::Running);
        EXPECT_EQ(reader.sampleRate(), c.captureRate);
        const Reading r = readFrames(audio, reader, c.frames, 40);

        // As many as the capture wrote, none lost, each where the sine puts it.
        EXPECT_EQ(r.samples.size(), audio.system->microphone().captured(""));
        EXPECT_EQ(r.missed, 0u);
        EXPECT_TRUE(r.inOrder);
        EXPECT_FALSE(r.overload);
        ASSERT_GT(r.samples.size(), 1000u);
        std::size_t wrong = 0;
        for (std::size_t n = 0; n < r.samples.size(); ++n)
            if (std::fabs(double(r.samples[n]) - heard(1000, 0.5, c.captureRate, n)) > 1e-6)
                ++wrong;
        EXPECT_EQ(wrong, 0u) << "of " << r.samples.size();
        EXPECT_EQ(reader.samplesRead(), r.samples.size());
    }
}

// A screen reads and asks the state each frame: with a device named longer than a short string
// holds, neither may make a string or anything else on the heap.
TEST(CaptureReaderTest, ASteadyReadAllocatesNothing) {
    OfflineAudio audio(sine(1000, 0.5f));
    CaptureReader reader;
    ASSERT_TRUE(reader.start(*audio.system, 48000, 1));
    ASSERT_GT(reader.device().size(), std::string().capacity());
    std::size_t samples = 0;
    for (int i = 0; i < 20; ++i) {
        audio.world.step(1.0f / 60);
        CountAllocations counted;
        samples += reader.read().samples.size();
        EXPECT_EQ(reader.state(), CaptureState::Running);
        EXPECT_EQ(counted.count(), 0) << "frame " << i;
    }
    EXPECT_GT(samples, 15000u);  // the reads handed the samples over
}

// A frame longer than the clip: what the clip has looped over is reported lost, and what is
// handed over is still each sample at its own place in the stream.
TEST(CaptureReaderTest, AReaderThatFallsBehindTheClipIsToldWhatItLost) {
    OfflineAudio audio(sine(440, 0.5f));
    CaptureReader reader;
    ASSERT_TRUE(reader.start(*audio.system, 48000, 1));
    audio.world.step(0.1f);
    EXPECT_EQ(reader.read().samples.size(), 4800u);
    audio.world.step(1.5f);
    const CaptureBlock block = reader.read();
    EXPECT_EQ(block.missed, 72000u - 48000u);
    EXPECT_EQ(block.first, 4800u + block.missed);
    ASSERT_EQ(block.samples.size(), 48000u);
    for (std::size_t i = 0; i < block.samples.size(); i += 97)
        EXPECT_NEAR(block.samples[i], heard(440, 0.5, 48000, block.first + i), 1e-6) << i;
    EXPECT_EQ(reader.samplesMissed(), block.missed);
    // From then on nothing more is lost.
    audio.world.step(0.1f);
    const CaptureBlock after = reader.read();
    EXPECT_EQ(after.missed, 0u);
    EXPECT_EQ(after.first, block.first + block.samples.size());
}

// A sample at 0.999 of full scale or above counts as an overload; the block that holds it says
// so. (A 1 kHz sine at 48 kHz has a sample on each crest.)
TEST(CaptureReaderTest, TheOverloadFlagTakesSamplesFromNineNineNinePerMille) {
    const struct {
        float amplitude;
        bool overload;
    } cases[] = {{0.5f, false}, {0.998f, false}, {0.9995f, true}, {1.0f, true}, {1.4f, true}};
    for (const auto& c : cases) {
        OfflineAudio audio(sine(1000, c.amplitude));
        CaptureReader reader;
        ASSERT_TRUE(reader.start(*audio.system, 48000, 1));
        const Reading r = readFrames(audio, reader, {1.0f / 60}, 10);
        EXPECT_EQ(r.overload, c.overload) << c.amplitude;
    }
}

TEST(CaptureReaderTest, ItSaysWhenThereIsNoCaptureOrItsCaptureWasTakenOver) {
    {
        OfflineAudio audio({MicrophoneInput::Kind::None, 0, 0, {}});
        CaptureReader reader;
        EXPECT_FALSE(reader.start(*audio.system, 48000, 1));
        EXPECT_EQ(reader.state(), CaptureState::Off);
        EXPECT_FALSE(reader.clip());
        audio.frames(2);
        EXPECT_TRUE(reader.read().samples.empty());
    }
    OfflineAudio audio(sine(1000, 0.5f));
    CaptureReader first;
    ASSERT_TRUE(first.start(*audio.system, 48000, 1));
    ASSERT_TRUE(first.clip());
    EXPECT_EQ(first.clip()->sampleRate(), 48000);
    EXPECT_EQ(first.clip()->frames(), 48000u);
    audio.frames(2);
    EXPECT_FALSE(first.read().samples.empty());
    {
        // A second capture of the device ends the first one's; the first's end leaves it be.
        CaptureReader second;
        ASSERT_TRUE(second.start(*audio.system, 44100, 1));
        EXPECT_EQ(first.state(), CaptureState::Lost);
        audio.frames(2);
        EXPECT_TRUE(first.read().samples.empty());
        first.stop();
        EXPECT_EQ(second.state(), CaptureState::Running);
        EXPECT_TRUE(audio.system->microphone().isRecording(""));
        EXPECT_FALSE(second.read().samples.empty());
    }
    // The reader's end ends its capture.
    EXPECT_FALSE(audio.system->microphone().isRecording(""));
}

}  // namespace
}  // namespace stagehand::testing
