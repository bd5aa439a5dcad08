// The transport of the three channel sources (start, pause and resume, stop and play, and the
// paused flag that play leaves alone) and the delayed single-source player.
#include "app/mixer/play_audio_source_timer.h"
#include "app/mixer/start_playback.h"

#include <gtest/gtest.h>

#include <array>

#include "offline_audio.h"

namespace stagehand::testing {
namespace {

// Drives the transport and the delayed player on an offline audio world, where nothing advances
// until a test calls `frames`. The first frame after setup runs the components' start, so sources
// and timers are assigned before it. Transport tests then check each source's playing state and
// sample position, while timer tests listen to the newest output sample. The failure tests run the
// same calls with sources absent and look for the logged message.
class TransportTest : public ::testing::Test {
  protected:
    TransportTest() {
        SceneObject& o = audio.world.createObject("Transport");
        transport = &o.add<StartPlayback>();
        for (std::size_t i = 0; i < 3; ++i) {
            sources[i] = &audio.source(countingClip(48000), "");
            // One second of clip is 64 frames, so looping keeps the sources playing however many
            // frames a test runs.
            sources[i]->setLoop(true);
        }
        transport->as1 = sources[0];
        transport->as2 = sources[1];
        transport->as3 = sources[2];
        audio.frames(1);  // start: all three play
    }
    void expectAll(bool playing, const char* when) const {
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(sources[i]->isPlaying(), playing) << "source " << i + 1 << " " << when;
    }
    // One expected value for the three sources also checks that they stay in step, sample for
    // sample.
    void expectAllAt(std::int64_t position, const char* when) const {
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(sources[i]->position(), position) << "source " << i + 1 << " " << when;
    }

    OfflineAudio audio;
    StartPlayback* transport = nullptr;
    std::array<SoundSource*, 3> sources{};
};

TEST_F(TransportTest, StartPlaysAllThreeAndTwoPausesPauseThenResume) {
    expectAll(true, "after start");
    audio.frames(2);
    transport->Pause();
    EXPECT_TRUE(transport->paused);
    expectAll(false, "after the first pause");
    audio.frames(2);
    // Source 0 stands for all: the check after two more frames compares each source with this
    // value, so it fails if one drifts on or paused elsewhere.
    const std::int64_t held = sources[0]->position();
    audio.frames(2);
    expectAllAt(held, "while paused");
    transport->Pause();
    EXPECT_FALSE(transport->paused);
    expectAll(true, "after the second pause");
    audio.frames(1);
    // Holds only while the loop has not wrapped; the few frames run here stay far below the clip's
    // 64.
    EXPECT_GT(sources[0]->position(), held);
}

TEST_F(TransportTest, StopThenPlayRestartsAllThreeFromTheBeginning) {
    audio.frames(4);
    transport->Stop();
    expectAll(false, "after stop");
    audio.frames(1);
    transport->Play();
    expectAll(true, "after play");
    audio.frames(1);
    // Exactly one frame's samples proves a restart from zero; a resume would add to the frames
    // played before the stop.
    expectAllAt(std::int64_t(kFrameSamples), "one frame after play");
}

// `Pause` chooses by the `paused` flag, not by whether the sources are playing, and `Play` does
// not touch that flag.
TEST_F(TransportTest, PlayAfterPauseLeavesTheFlagSoTheNextPauseOnlyResumes) {
    transport->Pause();
    transport->Play();
    EXPECT_TRUE(transport->paused);
    expectAll(true, "after pause and play");
    audio.frames(1);
    transport->Pause();  // resumes what already plays, and clears the flag
    EXPECT_FALSE(transport->paused);
    expectAll(true, "after the pause that resumes");
    transport->Pause();
    EXPECT_TRUE(transport->paused);
    expectAll(false, "after the pause that pauses");
}

TEST(TransportFailures, AMissingSourceIsLoggedAndTheOthersPlay) {
    OfflineAudio audio;
    SoundSource& only = audio.source(countingClip(4800), "");
    SceneObject& o = audio.world.createObject("Transport");
    StartPlayback& transport = o.add<StartPlayback>();
    // `as1` and `as3` stay null, so start, `Pause` and `Stop` must each get past them to reach the
    // one real source.
    transport.as2 = &only;
    audio.frames(1);
    EXPECT_TRUE(audio.logs.contains("StartPlayback: a channel's sound source is missing"));
    EXPECT_TRUE(only.isPlaying());
    transport.Pause();
    transport.Stop();
    EXPECT_FALSE(only.isPlaying());
}

class TimerTest : public ::testing::Test {
  protected:
    PlayAudioSourceTimer& timerWith(float seconds) {
        // The clip is a constant 0.5 lasting two seconds, longer than any test here plays it, so
        // silence means not playing rather than run out.
        SoundSource& s = audio.source(constantClip(0.5f, 96000), "");
        PlayAudioSourceTimer& t = s.object().add<PlayAudioSourceTimer>();
        t.timer = seconds;
        return t;
    }
    float heard() { return audio.output(1)[0]; }

    OfflineAudio audio;
};

TEST_F(TimerTest, ATimerOfZeroStartsTheSourceAtOnce) {
    PlayAudioSourceTimer& t = timerWith(0);
    audio.frames(1);  // start
    // Nothing here assigned `audioSource`: start must have found it on the timer's own object. The
    // assertion ends the test before a null is dereferenced.
    ASSERT_TRUE(t.audioSource);
    EXPECT_TRUE(t.audioSource->isPlaying());
    audio.frames(1);
    EXPECT_EQ(heard(), 0.5f);
}

TEST_F(TimerTest, TheSourceStartsAfterTheTimer) {
    PlayAudioSourceTimer& t = timerWith(0.5f);
    audio.frames(1);
    audio.frames(30);  // 0.47 s after the start
    EXPECT_EQ(heard(), 0.0f);
    // Half a second is 32 frames of 1/64 s. The checks at 30 and 34 frames bracket it, leaving
    // room for a frame of latency.
    audio.frames(4);
    EXPECT_EQ(heard(), 0.5f);
    t.Pause();
    audio.frames(1);
    EXPECT_EQ(heard(), 0.0f);
    t.UnPause();
    audio.frames(1);
    EXPECT_EQ(heard(), 0.5f);
    t.Stop();
    audio.frames(1);
    EXPECT_EQ(heard(), 0.0f);
    EXPECT_FALSE(t.audioSource->isPlaying());
    t.Play();
    // 33 frames are about 0.516 s, just past the 0.5 s delay.
    audio.frames(33);
    EXPECT_EQ(heard(), 0.5f) << "Play waits the timer again";
}

TEST(TimerFailures, WithoutASourceOnItsObjectItSaysSo) {
    OfflineAudio audio;
    SceneObject& o = audio.world.createObject("Timer");
    PlayAudioSourceTimer& t = o.add<PlayAudioSourceTimer>();
    audio.frames(1);
    EXPECT_TRUE(audio.logs.contains("PlayAudioSourceTimer: no sound source"));
    // With no source these calls must simply return; reaching the end of the test is the check.
    t.Play();
    t.Pause();
    t.UnPause();
    t.Stop();
}

}  // namespace
}  // namespace stagehand::testing
