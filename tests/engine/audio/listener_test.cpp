// The listener hears the sum of the sources (through the mixer), and output recording writes what
// it heard.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/sound_file.h"
#include "engine/resources/resources.h"
#include "offline_audio.h"
#include "tests/support/temp_folder.h"

namespace stagehand::testing {
namespace {

TEST(Listener, OutputIsTheSumOfTheSources) {
    resources::setRoot(STAGEHAND_RESOURCE_DIR);
    OfflineAudio audio;
    ASSERT_TRUE(audio.system->loadMixer("Mixers/Trainer"));  // at its defaults: no colouring
    // Three different signals on three mixer groups, with their own pan or volume, so a source
    // that is lost, doubled or scaled wrongly shows in the sum.
    auto& a = audio.source(sineClip(440, 0.2f, 48000), "CH1");
    auto& b = audio.source(sineClip(1234, 0.15f, 48000, 2), "CH2");
    auto& c = audio.source(countingClip(48000), "CH3");
    a.setPan(-0.3f);
    b.setVolume(0.7f);
    // All three start before the first frame is rendered, which keeps them in step.
    for (SoundSource* s : {&a, &b, &c}) s->play();
    audio.frames(6);
    for (int channel = 0; channel < 2; ++channel) {
        // No frame is rendered between these reads, so the three sources and the output cover the
        // same stretch of time and can be added sample by sample.
        std::vector<float> sa(2048), sb(2048), sc(2048);
        a.outputSamples(sa, channel);
        b.outputSamples(sb, channel);
        c.outputSamples(sc, channel);
        const auto out = audio.output(2048, channel);
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR(out[i], sa[i] + sb[i] + sc[i], 1e-6f)
                << "channel " << channel << " sample " << i;
    }
}

TEST(Listener, RecordingWritesWhatWasHeard) {
    OfflineAudio audio;
    const testing::TempFolder fileFolder("recording");
    const auto file = fileFolder / "recording.wav";
    auto& s = audio.source(countingClip(48000));
    s.play();
    // A quarter of a second at 48 kHz is 12000 frames. Recording begins before anything is
    // rendered, so the file starts with the clip's first sample.
    ASSERT_TRUE(audio.system->recordOutput(file, 0.25));
    EXPECT_TRUE(audio.system->recordingOutput());
    audio.frames(20);  // 15000 frames: more than the 12000 asked for
    // The recording ends by itself once it has its length, and the file can then be read.
    EXPECT_FALSE(audio.system->recordingOutput());
    auto clip = readSoundFile(file, "recording");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 12000u);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sampleRate(), 48000);
    for (std::size_t i = 0; i < clip->frames(); ++i) {
        // Frame i holds (i + 1) / 65536 on the left and its negative on the right, values a float
        // stores exactly. A dropped, repeated or swapped sample therefore fails at its own index.
        ASSERT_EQ(clip->sample(i, 0), float(i + 1) / 65536.0f) << i;
        ASSERT_EQ(clip->sample(i, 1), -float(i + 1) / 65536.0f) << i;
    }
    EXPECT_TRUE(audio.logs.contains("Recorded output"));
    // A length must be above zero.
    EXPECT_FALSE(audio.system->recordOutput(file, -1));
    EXPECT_FALSE(audio.system->recordOutput(file, 0));
}

}  // namespace
}  // namespace stagehand::testing
