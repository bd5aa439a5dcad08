// Microphone capture with the stand-in inputs: the capture position wraps at the clip's end, the
// looping clip holds the input, a source playing it hears it, and without a microphone nothing
// is listed or captured.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/sound_file.h"
#include "offline_audio.h"
#include "tests/support/temp_folder.h"

namespace stagehand::testing {
namespace {

// The last field is the path of a sound file, which only the File kind needs here.
MicrophoneInput sine(float hz, float amplitude) {
    return {MicrophoneInput::Kind::Sine, hz, amplitude, {}};
}

TEST(Microphone, PositionWrapsAtTheClipsEndAndTheClipHoldsTheInput) {
    // 441 Hz at 44100 samples a second is exactly 100 samples a cycle, so the one-second clip
    // holds 441 whole cycles and each pass writes the same values as the one before.
    OfflineAudio audio(sine(441, 0.5f));
    Microphone& mic = audio.system->microphone();
    ASSERT_EQ(mic.devices().size(), 1u);
    auto clip = mic.start("", true, 1, 44100);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 44100u);
    EXPECT_EQ(clip->sampleRate(), 44100);
    EXPECT_TRUE(mic.isRecording(""));
    EXPECT_TRUE(mic.isRecording(mic.devices()[0]));

    // A frame lasts 1/64 s, so 32 of them capture 22050 samples.
    audio.frames(32);  // 0.5 s
    EXPECT_EQ(mic.position(""), 22050);
    // 80 frames make 55125 samples; less the clip's 44100, the position is 11025.
    audio.frames(48);  // 1.25 s in all: wrapped once
    EXPECT_EQ(mic.position(""), 11025);

    // The clip holds the sine: sample i of the second pass is the input's sample 44100 + i,
    // the first pass's beyond the position.
    for (std::size_t i = 0; i < clip->frames(); ++i) {
        // The time within the clip is enough for either pass, because the sine repeats exactly
        // after one second.
        const double t = double(i) / 44100.0;
        ASSERT_NEAR(clip->sample(i, 0), 0.5 * std::sin(2 * std::numbers::pi * 441 * t), 1e-5) << i;
    }
    mic.end("");
    EXPECT_FALSE(mic.isRecording(""));
    // Once the capture has ended, the position reads 0 and not the last place reached.
    EXPECT_EQ(mic.position(""), 0);
}

TEST(Microphone, ACaptureThatDoesNotLoopStopsAtTheEnd) {
    OfflineAudio audio(sine(441, 0.5f));
    Microphone& mic = audio.system->microphone();
    auto clip = mic.start("", false, 1, 44100);
    ASSERT_TRUE(clip);
    // 1.25 s, longer than the clip, so the capture must have ended by itself.
    audio.frames(80);
    EXPECT_FALSE(mic.isRecording(""));
    EXPECT_NEAR(clip->sample(22050, 0), 0.5 * std::sin(2 * std::numbers::pi * 441 * 0.5), 1e-5);
}

TEST(Microphone, ASourcePlayingTheCaptureHearsTheMicrophone) {
    OfflineAudio audio(sine(1500, 0.5f));
    auto clip = audio.system->microphone().start("", true, 1, 48000);
    ASSERT_TRUE(clip);
    auto& s = audio.source(clip);
    s.setLoop(true);
    // Hard left gives a mono clip a gain of 1 on channel 0; the centre would scale it by 0.7071
    // and spoil the level expected below.
    s.setPan(-1);
    s.play();
    audio.frames(8);
    std::vector<float> heard(2048);
    s.outputSamples(heard, 0);
    // The RMS of a sine is its amplitude over the square root of 2, here about 0.354.
    EXPECT_NEAR(rms(heard), 0.5 / std::sqrt(2.0), 1e-3);
    std::vector<float> bins(1024);
    s.spectrum(bins, 0, SpectrumWindow::BlackmanHarris);
    // 1024 bins share the 24000 Hz up to half the sample rate, 23.4375 Hz each, and 1500 / 23.4375
    // = 64.
    EXPECT_EQ(std::max_element(bins.begin(), bins.end()) - bins.begin(), 64);
}

TEST(Microphone, NoneListsNoDevicesAndCapturesNothing) {
    OfflineAudio audio({MicrophoneInput::Kind::None, 0, 0, {}});
    Microphone& mic = audio.system->microphone();
    EXPECT_TRUE(mic.devices().empty());
    // Without a device, start() returns a null clip and logs the reason, so callers must test the
    // result.
    EXPECT_FALSE(mic.start("", true, 1, 44100));
    EXPECT_TRUE(audio.logs.contains("No microphone"));
    EXPECT_FALSE(mic.isRecording(""));
    EXPECT_EQ(mic.position(""), 0);
}

TEST(Microphone, BadRequestsAreRefused) {
    OfflineAudio audio(sine(441, 0.5f));
    Microphone& mic = audio.system->microphone();
    // A length of zero, a rate of 100 and an unknown device name each give a null clip.
    EXPECT_FALSE(mic.start("", true, 0, 44100));
    EXPECT_FALSE(mic.start("", true, 1, 100));
    EXPECT_FALSE(mic.start("Elsewhere", true, 1, 44100));
    EXPECT_TRUE(audio.logs.contains("No microphone named 'Elsewhere'"));
}

TEST(Microphone, StartingAgainEndsThePreviousCapture) {
    OfflineAudio audio(sine(441, 0.5f));
    Microphone& mic = audio.system->microphone();
    auto first = mic.start("", true, 1, 44100);
    audio.frames(10);
    auto second = mic.start("", true, 2, 44100);
    ASSERT_TRUE(second);
    audio.frames(10);
    // The count starts afresh with the second capture; carried on from the first, it would be
    // 13781.
    EXPECT_EQ(mic.position(""), 6890);  // 10 frames of 0.015625 s at 44.1 kHz, rounded down
    // The new clip has its own length: 2 s at 44100.
    EXPECT_EQ(second->frames(), 88200u);
}

TEST(Microphone, AFileIsHeardOverAndOver) {
    const testing::TempFolder fileFolder("mic");
    const auto file = fileFolder / "mic.wav";
    // No two samples of the ramp are equal, so each value tells its place in the file.
    std::vector<float> ramp(1000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / 1000.0f;
    ASSERT_TRUE(writeWavFile(file, ramp, 1, 48000));
    OfflineAudio audio({MicrophoneInput::Kind::File, 0, 0, file.string()});
    auto clip = audio.system->microphone().start("", true, 1, 48000);
    ASSERT_TRUE(clip);
    audio.frames(4);
    // Four frames capture 3000 samples, three passes of the file: sample 2500 must equal
    // ramp[500], 0.5. File and capture share one rate, so the values can be compared exactly.
    for (std::size_t i = 0; i < 3000; ++i) ASSERT_EQ(clip->sample(i, 0), ramp[i % 1000]) << i;
}

TEST(Microphone, AMissingFileMeansNoMicrophone) {
    // The missing file is noticed when the input is set up, before any capture is asked for: the
    // device list is empty from the start.
    OfflineAudio audio({MicrophoneInput::Kind::File, 0, 0, "no/such/file.wav"});
    EXPECT_TRUE(audio.system->microphone().devices().empty());
    EXPECT_TRUE(audio.logs.contains("not found"));
}

}  // namespace
}  // namespace stagehand::testing
