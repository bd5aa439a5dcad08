// The spectrum source on the real audio system (offline device, 48 kHz): a 1 kHz sine lights the
// band that holds it, read from a sound source and from the listener's mix; and the microphone
// input device, with and without a microphone.
#include <gtest/gtest.h>

#include <string>

#include "app/spectrum/input_device.h"
#include "app/spectrum/spectrum_source.h"
#include "offline_audio.h"

namespace stagehand::testing {
namespace {

struct Heard {
    const char* what;
    bool fromSource;
};

class SpectrumAudioTest : public ::testing::TestWithParam<Heard> {};

// StandardRanges: 1 kHz lies in band 3 (500 ... 2000 Hz); its neighbours read bins 43 and more
// away from it.
TEST_P(SpectrumAudioTest, ASineLightsItsBandAndLeavesTheOthersLow) {
    OfflineAudio audio;
    SoundSource& sine = audio.looping(sineClip(1000, 0.5f, 48000));
    SpectrumSource& spectrum = audio.world.createObject("Analyzer").add<SpectrumSource>();
    spectrum.peaksProfile = std::make_shared<PeaksProfile>();
    if (GetParam().fromSource) spectrum.audioSource = &sine;
    audio.frames(20);

    ASSERT_EQ(spectrum.levels.size(), 7u);
    EXPECT_FLOAT_EQ(spectrum.levels[3], 1.0f);
    // A mono sine of 0.5 plays at 0.5 / sqrt 2 on each side, read a little lower between bins.
    EXPECT_NEAR(spectrum.peaks[3], 0.33f, 0.03f);
    for (int band : {0, 1, 2, 4, 5, 6}) {
        EXPECT_LT(spectrum.peaks[std::size_t(band)], 0.02f * spectrum.peaks[3]) << "band " << band;
        EXPECT_LT(spectrum.levels[std::size_t(band)], 0.3f) << "band " << band;
    }
}

INSTANTIATE_TEST_SUITE_P(FromASourceAndFromTheMix, SpectrumAudioTest,
                         ::testing::Values(Heard{"source", true}, Heard{"mix", false}),
                         [](const ::testing::TestParamInfo<Heard>& p) {
                             return std::string(p.param.what);
                         });

TEST(SpectrumSourceAudio, AChannelOutsideTheClipIsClampedToIt) {
    OfflineAudio audio;
    SoundSource& sine = audio.looping(sineClip(1000, 0.5f, 48000));
    SpectrumSource& spectrum = audio.world.createObject("Analyzer").add<SpectrumSource>();
    spectrum.peaksProfile = std::make_shared<PeaksProfile>();
    spectrum.audioSource = &sine;
    spectrum.audioChannel = int(AudioChannel::RearRight);
    spectrum.normalizeMode = NormalizeMode::Raw;
    EXPECT_EQ(spectrum.channels(), 1);
    audio.frames(20);
    EXPECT_NEAR(spectrum.levels[3], 0.33f, 0.03f);
    EXPECT_EQ(audio.logs.count(LogLevel::Warning), 0u);
}

MicrophoneInput microphone(MicrophoneInput::Kind kind) {
    return {kind, 1000, 0.5f, {}};
}

TEST(InputDeviceTest, ListenCapturesIntoTheSourceAndPlaysIt) {
    OfflineAudio audio(microphone(MicrophoneInput::Kind::Sine));
    SceneObject& mic = audio.world.createObject("Microphone");
    SoundSource& source = mic.add<SoundSource>();
    InputDevice& input = mic.add<InputDevice>();  // listens at creation
    ASSERT_TRUE(source.clip());
    EXPECT_EQ(source.clip()->sampleRate(), 44100);
    EXPECT_EQ(source.clip()->frames(), 441000u);
    EXPECT_TRUE(source.loop());
    EXPECT_TRUE(source.isPlaying());

    // What the microphone hears reaches the spectrum.
    SpectrumSource& spectrum = mic.add<SpectrumSource>();
    spectrum.peaksProfile = std::make_shared<PeaksProfile>();
    spectrum.audioSource = &source;
    audio.frames(30);
    EXPECT_GT(audio.system->microphone().position(""), 0);
    EXPECT_NEAR(spectrum.levels[3], 1.0f, 0.01f);
    EXPECT_LT(spectrum.peaks[0], 0.02f * spectrum.peaks[3]);
    EXPECT_TRUE(input.listenOnAwake);
    EXPECT_EQ(input.capture().state(), CaptureState::Running);

    // The capture is the component's: it ends when the component goes.
    audio.world.destroyNow(input);
    EXPECT_FALSE(audio.system->microphone().isRecording(""));
}

TEST(InputDeviceTest, WithoutAMicrophoneOrASourceNothingStarts) {
    {
        OfflineAudio audio(microphone(MicrophoneInput::Kind::None));
        SceneObject& mic = audio.world.createObject("Microphone");
        SoundSource& source = mic.add<SoundSource>();
        EXPECT_FALSE(mic.add<InputDevice>().Listen());
        EXPECT_FALSE(source.clip());
        EXPECT_FALSE(source.isPlaying());
        EXPECT_TRUE(audio.logs.contains("InputDevice: no capture device"));
    }
    {
        OfflineAudio audio(microphone(MicrophoneInput::Kind::Sine));
        SceneObject& bare = audio.world.createObject("No Source");
        InputDevice& input = bare.add<InputDevice>();
        EXPECT_FALSE(input.Listen());
        EXPECT_FALSE(audio.system->microphone().isRecording(""));
        EXPECT_TRUE(audio.logs.contains("InputDevice: no sound source on this object"));
    }
}

TEST(InputDeviceTest, AFrameDrivenDeviceIsNotWaitedFor) {
    OfflineAudio audio(microphone(MicrophoneInput::Kind::Sine));
    CaptureReader reader;
    ASSERT_TRUE(reader.start(*audio.system, 44100, 1));
    // Nothing renders until the frame ends, so nothing is captured yet: no wait, no hang.
    EXPECT_FALSE(reader.waitForFirstSample(60.0f));
    audio.frames(2);
    EXPECT_TRUE(reader.waitForFirstSample(60.0f));
}

// An output that runs on a thread of its own but never renders, as a stalled device would: the
// capture position stays 0.
class StalledDevice final : public AudioDevice {
  public:
    bool open() override { return true; }
    std::string description() const override { return "stalled"; }
    int sampleRate() const override { return 48000; }
    int bufferFrames() const override { return 512; }
    void start(AudioRenderCallback&) override {}
    void stop() override {}
};

TEST(InputDeviceTest, TheWaitForAStalledMicrophoneEndsAtItsBound) {
    LogCapture logs;
    World world;
    AudioSystem& audio = world.addService(std::make_unique<AudioSystem>(
        std::make_unique<StalledDevice>(),
        std::make_unique<GeneratedCapture>(microphone(MicrophoneInput::Kind::Sine))));
    CaptureReader reader;
    ASSERT_TRUE(reader.start(audio, 44100, 1));
    EXPECT_FALSE(reader.waitForFirstSample(0.05f));
    EXPECT_TRUE(logs.contains("delivered nothing within 50 ms; going on without waiting"));

    // Listening still starts playback once the bound has passed.
    SceneObject& mic = world.createObject("Microphone");
    SoundSource& source = mic.add<SoundSource>();
    mic.add<InputDevice>();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(logs.count("delivered nothing within 500 ms"), 1u);
}

}  // namespace
}  // namespace stagehand::testing
