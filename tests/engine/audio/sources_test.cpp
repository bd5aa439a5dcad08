// A sound source's life: it joins the audio system when created, a copy gets a voice of its own,
// destroying it frees what the audio thread held once it has let go, and without an audio system
// it logs once and stays silent. A computed signal plays like a mono clip, and an insert rewrites
// what a source plays, playing or not.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/realtime/signal_feed.h"
#include "engine/audio/realtime/voice_insert.h"
#include "offline_audio.h"

namespace stagehand::testing {
namespace {

// Counts its samples from 1 (in 65536ths), so a sample tells which one it was; restart goes back.
class CountingFeed : public realtime::SignalFeed {
  public:
    void render(float* out, std::size_t frames) noexcept override {
        for (std::size_t i = 0; i < frames; ++i) out[i] = float(++next_) / 65536.0f;
    }
    void restart() noexcept override { next_ = 0; }

  private:
    std::uint64_t next_ = 0;
};

// y = 2x + 0.1 on both sides.
struct DoubleAndLift final : realtime::VoiceInsert {
    void process(float* interleaved, std::size_t frames) noexcept override {
        for (std::size_t i = 0; i < 2 * frames; ++i) interleaved[i] = 2 * interleaved[i] + 0.1f;
    }
};

TEST(Sources, AnInsertRewritesWhatTheSourcePlaysPlayingOrNotAndGoesWhenReplaced) {
    OfflineAudio audio;
    auto& s = audio.looping(constantClip(0.25f, 48000));
    auto insert = std::make_shared<DoubleAndLift>();
    s.setInsert(insert);
    audio.frames(2);
    EXPECT_EQ(audio.output(1)[0], 0.6f);
    std::vector<float> tapped(1);
    s.outputSamples(tapped, 1);
    EXPECT_EQ(tapped[0], 0.6f);
    float frame[2] = {};
    EXPECT_EQ(s.copyOutput(s.outputFrames() - 1, 1, frame), 0u);
    EXPECT_EQ(frame[0], 0.6f);
    EXPECT_EQ(frame[1], 0.6f);
    // A copy starts without one: an insert has one owner.
    SoundSource* twin = audio.world.copyTree(s.object()).find<SoundSource>();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->insert(), nullptr);
    audio.world.destroy(twin->object());

    // Stopped, the insert still runs on the silence.
    s.stop();
    audio.frames(2);
    EXPECT_EQ(audio.output(1)[0], 0.1f);

    // Replaced, it is freed once the audio thread has let go.
    const std::weak_ptr<DoubleAndLift> old = insert;
    insert.reset();
    s.setInsert(nullptr);
    EXPECT_FALSE(old.expired());
    audio.frames(2);
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(audio.output(1)[0], 0.0f);
}

TEST(Sources, ACopyPlaysOnItsOwn) {
    OfflineAudio audio;
    auto& original = audio.source(constantClip(0.25f, 48000));
    original.setLoop(true);
    original.setVolume(0.5f);
    SceneObject& copy = audio.world.copyTree(original.object());
    auto* twin = copy.find<SoundSource>();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->clip(), original.clip());
    EXPECT_EQ(twin->volume(), 0.5f);
    EXPECT_TRUE(twin->loop());
    twin->play();
    audio.frames(2);
    EXPECT_TRUE(twin->isPlaying());
    EXPECT_FALSE(original.isPlaying());
    EXPECT_EQ(audio.system->context()->voiceCount(), 2u);
    EXPECT_EQ(audio.output(1)[0], 0.125f);
}

TEST(Sources, DestroyingASourceSilencesItAndFreesItsVoiceLater) {
    OfflineAudio audio;
    auto clip = constantClip(0.25f, 48000);
    auto& s = audio.source(clip);
    s.setLoop(true);
    s.play();
    audio.frames(2);
    const long users = clip.use_count();
    audio.world.destroy(s.object());
    audio.frames(1);  // destroyed at the end of this frame; the audio thread lets go at once
    audio.frames(1);  // and the next frame frees what it held
    EXPECT_EQ(audio.system->context()->voiceCount(), 0u);
    EXPECT_EQ(audio.system->context()->link().retiredCount(), 0u);
    EXPECT_LT(clip.use_count(), users);
    EXPECT_EQ(rms(audio.output(kFrameSamples)), 0.0);
}

TEST(Sources, ReplacedClipsAreHeldUntilTheAudioThreadLetsGo) {
    OfflineAudio audio;
    auto first = constantClip(0.25f, 48000);
    auto& s = audio.source(first);
    s.play();
    audio.frames(1);
    s.setClip(constantClip(0.5f, 48000));
    EXPECT_FALSE(s.isPlaying());      // a new clip stops playback
    EXPECT_EQ(first.use_count(), 2);  // ours and the one held for the audio thread
    audio.frames(2);
    EXPECT_EQ(first.use_count(), 1);
    s.play();
    audio.frames(1);
    EXPECT_EQ(audio.output(1)[0], 0.5f);
}

TEST(Sources, ASignalPlaysLikeAMonoClipAndGivesWayToAClip) {
    OfflineAudio audio;
    SceneObject& o = audio.world.createObject("Signal");
    auto& s = o.add<SoundSource>();
    auto feed = std::make_shared<CountingFeed>();
    s.setSignal(feed);
    s.setPan(-1);  // all to the left: the mono pan law at its end
    s.play();
    audio.frames(1);
    // Every sample in order from the start, and the position counts them.
    const auto left = audio.output(kFrameSamples, 0);
    for (std::size_t i : {std::size_t(0), std::size_t(1), kFrameSamples - 1})
        EXPECT_EQ(left[i], float(i + 1) / 65536.0f) << i;
    EXPECT_EQ(rms(audio.output(kFrameSamples, 1)), 0.0);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.position(), std::int64_t(kFrameSamples));
    EXPECT_DOUBLE_EQ(s.positionSeconds(), double(kFrameSamples) / 48000);
    // Playing again starts the signal again.
    s.play();
    audio.frames(1);
    EXPECT_EQ(audio.output(kFrameSamples, 0)[0], 1.0f / 65536.0f);
    // A copy does not share the feed; a clip replaces it, and the feed is let go later.
    SceneObject& copy = audio.world.copyTree(o);
    EXPECT_EQ(copy.find<SoundSource>()->signal(), nullptr);
    s.setClip(constantClip(0.5f, 48000, 1));
    EXPECT_EQ(s.signal(), nullptr);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(feed.use_count(), 2);  // ours and the one held for the audio thread
    audio.frames(2);
    EXPECT_EQ(feed.use_count(), 1);
    s.setPan(0);
    s.play();
    audio.frames(1);
    EXPECT_NEAR(audio.output(1, 1)[0], 0.5f * std::sqrt(0.5f), 1e-6f);
}

TEST(Sources, WithoutAnAudioSystemASourceLogsOnceAndStaysSilent) {
    LogCapture logs;
    World world;
    auto& s = world.createObject("Lonely").add<SoundSource>();
    s.setClip(constantClip(0.5f, 100));
    s.play();
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.position(), 0);
    std::vector<float> out(8, 1.0f);
    EXPECT_FALSE(s.outputSamples(out, 0));
    EXPECT_EQ(out, std::vector<float>(8, 0.0f));
    EXPECT_FALSE(s.spectrum(out, 0, SpectrumWindow::Hanning));
    EXPECT_EQ(logs.count("has no audio system"), 1u);
}

TEST(Sources, ASourceMadeBeforeTheSystemJoinsItAtItsNextPlay) {
    LogCapture logs;
    World world;
    auto& s = world.createObject("Early").add<SoundSource>();
    s.setClip(constantClip(0.5f, 48000));
    auto device = std::make_unique<OfflineDevice>(48000, 512);
    AudioSystem& system = world.addService(std::make_unique<AudioSystem>(
        std::move(device), std::make_unique<GeneratedCapture>(MicrophoneInput{})));
    s.play();
    world.step(kFrameSeconds);
    std::vector<float> out(1);
    system.listener().outputSamples(out, 0);
    EXPECT_EQ(out[0], 0.5f);
}

TEST(Sources, ADetachedCopyDoesNothing) {
    LogCapture logs;
    SoundSource loose;
    loose.play();  // no clip, no object: a log line naming nothing
    loose.setClip(constantClip(0.5f, 100));
    loose.play();
    loose.setVolume(0.5f);
    EXPECT_FALSE(loose.isPlaying());
    EXPECT_EQ(logs.count("has no audio system"), 0u);
}

TEST(Sources, PlayOnStartStartsWithTheComponent) {
    OfflineAudio audio;
    SceneObject& o = audio.world.createObject("Auto");
    auto& s = o.add<SoundSource>();
    s.playOnStart = true;
    s.setClip(countingClip(48000));
    audio.frames(1);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(audio.output(1)[0], float(kFrameSamples) / 65536.0f);
}

TEST(Sources, ANegativeDelayPlaysAtOnceAndSaysSo) {
    OfflineAudio audio;
    auto& s = audio.source(countingClip(48000));
    s.playDelayed(-1.0f);
    EXPECT_TRUE(audio.logs.contains("playing at once"));
    audio.frames(1);
    EXPECT_EQ(audio.output(kFrameSamples)[0], 1.0f / 65536.0f);
}

}  // namespace
}  // namespace stagehand::testing
