// The audio command-line options.
#include <gtest/gtest.h>

#include "engine/audio/audio_options.h"
#include "engine/core/log.h"

namespace stagehand {
namespace {

using Kind = MicrophoneInput::Kind;

TEST(AudioOptions, MicrophoneInputs) {
    struct Case {
        const char* text;
        Kind kind;
        float frequency, amplitude;
        const char* path;
    };
    for (const Case c :
         {Case{"sine:440:0.5", Kind::Sine, 440, 0.5f, ""},
          Case{"sine:1000.5:1", Kind::Sine, 1000.5f, 1, ""},
          Case{"noise:0.25", Kind::Noise, 0, 0.25f, ""},
          Case{"file:some/dir/a:b.wav", Kind::File, 0, 0, "some/dir/a:b.wav"},
          Case{"silence", Kind::Silence, 0, 0, ""}, Case{"none", Kind::None, 0, 0, ""}}) {
        auto in = parseMicrophoneInput(c.text);
        ASSERT_TRUE(in.has_value()) << c.text;
        EXPECT_EQ(in->kind, c.kind) << c.text;
        EXPECT_EQ(in->frequency, c.frequency) << c.text;
        EXPECT_EQ(in->amplitude, c.amplitude) << c.text;
        EXPECT_EQ(in->path, c.path) << c.text;
    }
}

TEST(AudioOptions, RoomMicrophoneTakesANoiseLevelAfterItsPath) {
    struct Case {
        const char* text;
        const char* path;
        float noiseDbfs;
    };
    for (const Case c :
         {Case{"room:ir.wav", "ir.wav", -200}, Case{"room:ir.wav:-60", "ir.wav", -60},
          Case{"room:some/a:b.wav:-12.5", "some/a:b.wav", -12.5f},
          Case{"room:ir.wav:5", "ir.wav:5", -200}}) {
        auto in = parseMicrophoneInput(c.text);
        ASSERT_TRUE(in.has_value()) << c.text;
        EXPECT_EQ(in->kind, Kind::Room) << c.text;
        EXPECT_EQ(in->path, c.path) << c.text;
        EXPECT_EQ(in->noiseDbfs, c.noiseDbfs) << c.text;
    }
    LogCapture logs;
    for (const char* text : {"room:", "room::-60"})
        EXPECT_FALSE(parseMicrophoneInput(text)) << text;
    EXPECT_EQ(logs.count(LogLevel::Error), 2u);
}

TEST(AudioOptions, BadMicrophoneInputsAreLoggedAndRefused) {
    LogCapture logs;
    for (const char* text : {"", "sine", "sine:440", "sine:-5:0.5", "sine:440:2", "sine:abc:0.5",
                             "noise:", "noise:1.5", "file:", "none:1", "hum:50"}) {
        EXPECT_FALSE(parseMicrophoneInput(text).has_value()) << text;
    }
    EXPECT_EQ(logs.count(LogLevel::Error), 11u);
}

TEST(AudioOptions, FromTheArguments) {
    const char* argv[] = {"app",          "--scene", "Main",
                          "--audio",      "offline", "--mic=sine:100:0.1",
                          "--audio-rate", "44100",   "--audio-buffer=256",
                          "--other"};
    const AudioOptions o = parseAudioOptions(int(std::size(argv)), argv);
    EXPECT_EQ(o.output, AudioOutput::Offline);
    EXPECT_EQ(o.microphone.kind, Kind::Sine);
    EXPECT_EQ(o.microphone.frequency, 100);
    EXPECT_EQ(o.sampleRate, 44100);
    EXPECT_EQ(o.bufferFrames, 256);

    const AudioOptions d = parseAudioOptions(1, argv);
    EXPECT_EQ(d.output, AudioOutput::Speakers);
    EXPECT_EQ(d.microphone.kind, Kind::Platform);
    EXPECT_EQ(d.sampleRate, 48000);
    EXPECT_EQ(d.mixerLayout, "Mixers/Trainer");
}

TEST(AudioOptions, BadValuesKeepTheDefaults) {
    LogCapture logs;
    const char* argv[] = {"app", "--audio", "loud",  "--audio-rate", "9", "--audio-buffer",
                          "x",   "--mic",   "bogus", "--mic"};
    const AudioOptions o = parseAudioOptions(int(std::size(argv)), argv);
    EXPECT_EQ(o.output, AudioOutput::Speakers);
    EXPECT_EQ(o.sampleRate, 48000);
    EXPECT_EQ(o.bufferFrames, 512);
    EXPECT_EQ(o.microphone.kind, Kind::Platform);
    EXPECT_EQ(logs.count(LogLevel::Error), 5u);
    EXPECT_TRUE(logs.contains("--mic needs a value"));
}

}  // namespace
}  // namespace stagehand
