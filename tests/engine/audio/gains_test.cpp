// A source's volume, constant-power pan and mute, as heard in the output and in the source's own
// output samples.
#include <gtest/gtest.h>

#include <algorithm>

#include "offline_audio.h"

namespace stagehand::testing {
namespace {

// The expected gains include the volume, so a row's output is simply the clip's value times left
// or right.
struct PanCase {
    int channels;
    float pan;
    float volume;
    float left, right;  // expected gains
};

TEST(Gains, VolumeAndPanLaw) {
    constexpr float c = 0.70710678f;  // cos(pi/4)
    // Mono at pan 0.5 has the angle 3 pi / 8, which gives 0.3827 and 0.9239. The stereo rows fit
    // the same curve times the square root of 2, held at 1: 0.5412 on the left, and 1 instead of
    // 1.307 on the right.
    const PanCase cases[] = {
        // A mono clip: cos and sin of (pan + 1) pi / 4.
        {1, -1.0f, 1.0f, 1.0f, 0.0f},
        {1, -0.5f, 1.0f, 0.92387953f, 0.38268343f},
        {1, 0.0f, 1.0f, c, c},
        {1, 0.5f, 1.0f, 0.38268343f, 0.92387953f},
        {1, 1.0f, 1.0f, 0.0f, 1.0f},
        {1, 0.0f, 0.5f, 0.5f * c, 0.5f * c},
        {1, -3.0f, 1.0f, 1.0f, 0.0f},  // clamped
        // A stereo clip: unity in the centre, the far side falls.
        {2, 0.0f, 1.0f, 1.0f, 1.0f},
        {2, 0.5f, 1.0f, 0.38268343f * 1.41421356f, 1.0f},
        {2, -1.0f, 1.0f, 1.0f, 0.0f},
        {2, 1.0f, 0.25f, 0.0f, 0.25f},
    };
    for (const PanCase& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << k.channels << " channels, pan " << k.pan << ", volume " << k.volume);
        OfflineAudio audio;
        // A constant clip makes a single sample enough to read the gain: an output of 0.25 means a
        // gain of 0.5.
        auto& s = audio.source(constantClip(0.5f, 48000, k.channels));
        // Pan and volume are set before play(), so the first frame already has the final gains; a
        // change during play would glide.
        s.setPan(k.pan);
        s.setVolume(k.volume);
        s.play();
        audio.frames(1);
        EXPECT_NEAR(audio.output(1, 0)[0], 0.5f * k.left, 1e-6f);
        EXPECT_NEAR(audio.output(1, 1)[0], 0.5f * k.right, 1e-6f);
        // Power is constant for a mono clip.
        if (k.channels == 1) {
            // Checks the table's own figures, not the sound: at volume 0.5 in the centre, 0.125 +
            // 0.125 = 0.5 * 0.5.
            EXPECT_NEAR(k.left * k.left + k.right * k.right, k.volume * k.volume, 1e-5f);
        }
        std::vector<float> own(1);
        s.outputSamples(own, 1);
        // The source's own samples are taken after volume and pan, so they match the right output.
        EXPECT_NEAR(own[0], 0.5f * k.right, 1e-6f);
    }
}

TEST(Gains, VolumeChangesGlideAndSettleExactly) {
    OfflineAudio audio;
    auto& s = audio.source(constantClip(0.5f, 48000));
    s.setLoop(true);
    s.play();
    // One frame at full volume first, so that the change meets a source already sounding.
    audio.frames(1);
    s.setVolume(0.25f);
    audio.frames(1);
    const auto glide = audio.output(kFrameSamples);
    float largestStep = 0;
    // Looks for the largest jump between neighbouring samples. An abrupt change would go from 0.5
    // to 0.125 in one step of 0.375, far above the limit.
    for (std::size_t i = 1; i < glide.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(glide[i] - glide[i - 1]));
    EXPECT_LT(largestStep, 0.01f);  // no click
    audio.frames(10);
    // Equality, not nearness: the glide must land on its target, 0.5 * 0.25.
    EXPECT_EQ(audio.output(1)[0], 0.125f);
}

TEST(Gains, MuteGivesSilenceInTheOutputAndTheSourceSamples) {
    OfflineAudio audio;
    auto& s = audio.source(constantClip(0.5f, 48000));
    s.setLoop(true);
    s.play();
    audio.frames(1);
    s.setMuted(true);
    EXPECT_TRUE(s.muted());
    // Leaves the fade time to end, since the checks below want exact zeros.
    audio.frames(10);
    const auto out = audio.output(kFrameSamples);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return x == 0.0f; }));
    std::vector<float> own(kFrameSamples);
    s.outputSamples(own, 0);
    EXPECT_TRUE(std::all_of(own.begin(), own.end(), [](float x) { return x == 0.0f; }));
    EXPECT_TRUE(s.isPlaying());  // muted, not stopped

    // Unmuting brings back the earlier volume without a new play().
    s.setMuted(false);
    audio.frames(10);
    EXPECT_EQ(audio.output(1)[0], 0.5f);
}

TEST(Gains, BadChannelReadsZeroAndSaysSo) {
    OfflineAudio audio;
    auto& s = audio.source(constantClip(0.5f, 48000));
    s.play();
    audio.frames(1);
    // Filled with 7 so that the zeros found later must have been written by the refused call.
    std::vector<float> out(4, 7.0f);
    // Channels 0 and 1 exist; 2 and -1 are the nearest values outside that range.
    EXPECT_FALSE(s.outputSamples(out, 2));
    EXPECT_EQ(out, std::vector<float>(4, 0.0f));
    EXPECT_FALSE(audio.system->listener().outputSamples(out, -1));
}

}  // namespace
}  // namespace stagehand::testing
