// Streamed clips: played through their ring they sound exactly as the same clip held whole,
// through loops, transport and gain moves, at the output rate and resampled; a voice that runs
// past what was decoded plays silence for the missing frames, counts them, and plays on in step
// once the decoder catches up.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/sound_file.h"
#include "engine/audio/stream_decoder.h"
#include "offline_audio.h"
#include "stream_clip.h"
#include "tests/support/temp_folder.h"

namespace stagehand::testing {
namespace {

// Two worlds, one playing the clip whole and one streamed, stepped together.
struct SideBySide {
    SideBySide(std::shared_ptr<SoundClip> whole, std::shared_ptr<SoundClip> streamed)
        : a(wholeWorld.looping(std::move(whole))), b(streamedWorld.looping(std::move(streamed))) {}

    // Steps both worlds `count` frames (of `seconds`), comparing what each source played.
    void frames(int count, float seconds = kFrameSeconds) {
        std::vector<float> x(kFrameSamples), y(kFrameSamples);
        for (int i = 0; i < count; ++i, ++stepped) {
            wholeWorld.world.step(seconds);
            streamedWorld.world.step(seconds);
            ASSERT_EQ(a.position(), b.position()) << "frame " << stepped;
            ASSERT_EQ(a.isPlaying(), b.isPlaying()) << "frame " << stepped;
            for (int channel : {0, 1}) {
                a.outputSamples(x, channel);
                b.outputSamples(y, channel);
                for (std::size_t k = 0; k < x.size(); ++k)
                    ASSERT_EQ(x[k], y[k])
                        << "frame " << stepped << " channel " << channel << " sample " << k;
            }
        }
    }
    template <class Action>
    void both(Action action) {
        action(a);
        action(b);
    }

    OfflineAudio wholeWorld, streamedWorld;
    SoundSource& a;
    SoundSource& b;
    int stepped = 0;
};

TEST(StreamedClips, PlayExactlyAsTheSameClipWhole) {
    const TempFolder folder("streamed");
    struct Case {
        int channels, rate;
    };
    // At the output rate (the straight path), and at 44.1 kHz (the band-limited path).
    for (const Case c : {Case{1, 48000}, Case{2, 44100}}) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.rate));
        const auto file = writeStemFile(folder.path(), 2.5, c.channels, c.rate);
        auto whole = readSoundFile(file, "whole");
        auto streamed = streamSoundFile(file, "streamed");
        ASSERT_TRUE(whole && streamed);
        ASSERT_TRUE(streamed->streamed());
        ASSERT_EQ(streamed->frames(), whole->frames());

        SideBySide run(whole, streamed);
        run.frames(200);  // past the loop point at 160 frames
        run.both([](SoundSource& s) { s.pause(); });
        run.frames(10);
        run.both([](SoundSource& s) { s.resume(); });
        run.frames(20);
        run.both([](SoundSource& s) { s.setVolume(0.4f); });  // the gains glide
        run.frames(5);
        run.both([](SoundSource& s) { s.stop(); });
        run.frames(3);
        run.both([](SoundSource& s) { s.play(); });
        run.frames(100);
        run.both([](SoundSource& s) { s.play(); });  // again from the start, well into the clip
        run.frames(30);
        run.frames(3, 0.7f);  // frames longer than a render between two fills
        run.both([](SoundSource& s) { s.setLoop(false); });
        run.frames(200);  // to the end, where it stops
        EXPECT_FALSE(run.b.isPlaying());
        EXPECT_FALSE(run.streamedWorld.logs.contains("not decoded in time"));
    }
}

// A voice rendering `seconds` of a clip in control blocks, its left channel kept.
std::vector<float> renderLeft(realtime::Voice& voice, double seconds) {
    std::vector<float> left, bus(2 * realtime::kControlFrames);
    for (auto n = std::size_t(seconds * 48000) / realtime::kControlFrames; n > 0; --n) {
        std::fill(bus.begin(), bus.end(), 0.0f);
        voice.beginBlock();
        voice.render(bus.data(), 0, realtime::kControlFrames);
        voice.publish();
        for (std::size_t i = 0; i < realtime::kControlFrames; ++i) left.push_back(bus[2 * i]);
    }
    return left;
}

TEST(StreamedClips, AnUnderrunPlaysSilenceCountsItAndPlaysOnInStep) {
    const TempFolder folder("underrun");
    const auto file = writeStemFile(folder.path(), 8, 1, 48000);
    auto whole = readSoundFile(file, "whole");
    auto streamed = streamSoundFile(file, "streamed");
    ASSERT_TRUE(whole && streamed && streamed->streamed());

    realtime::Voice reference(48000), voice(48000);
    reference.setClip(whole->data());
    StreamDecoder decoder(streamed);
    realtime::ClipData data = streamed->data();
    data.stream = &decoder.stream();
    voice.setClip(data);
    reference.play(0);
    voice.play(0);

    // One fill holds the head (1 s) and the ring (4 s); six seconds are played without another.
    decoder.fill();
    const std::vector<float> expected = renderLeft(reference, 7);
    std::vector<float> heard = renderLeft(voice, 6);
    const std::size_t held = 5 * 48000;
    EXPECT_EQ(decoder.stream().missingFrames(), heard.size() - held);
    for (std::size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], i < held ? expected[i] : 0.0f) << "frame " << i;
    EXPECT_EQ(voice.publishedPosition(), reference.publishedPosition() - 48000)
        << "the clock went on through the silence";

    // The decoder goes on from where the voice is.
    decoder.fill();
    const std::vector<float> after = renderLeft(voice, 1);
    for (std::size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(after[i], expected[heard.size() + i]) << "frame " << i << " after catching up";

    LogCapture logs;
    decoder.reportUnderruns();
    decoder.reportUnderruns();
    EXPECT_EQ(logs.count("not decoded in time"), 1u);
}

}  // namespace
}  // namespace stagehand::testing
