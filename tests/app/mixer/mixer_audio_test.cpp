// The mixer screen's controls heard through the real mixer (the Trainer layout on the offline
// device): solo and mute leave the right channels in the listener's output, a compressor
// threshold knob lowers a loud channel by the compressor's curve with its make-up gain, pan moves
// the energy between left and right, and the fader sets the channel's level.
#include <gtest/gtest.h>

#include <array>

#include "app/mixer/low_cut_switch.h"
#include "app/mixer/solo_handler.h"
#include "app/mixer/volume_handler.h"
#include "engine/audio/realtime/compressor.h"
#include "mixer_test_world.h"

namespace stagehand::testing {
namespace {

// The newest 0.1 s of a channel of the output, as RMS.
constexpr std::size_t kWindow = 4800;

class MixerAudioTest : public MixerTestWorld {
  protected:
    double heard(int channel = 0) { return rms(audio.output(kWindow, channel)); }
    // Lets gains and the compressor settle, then reads the output.
    double settled(int channel = 0) {
        audio.frames(32);
        return heard(channel);
    }
};

TEST_F(MixerAudioTest, SoloingChannelTwoLeavesOnlyItAndMutingItLeavesSilence) {
    // Constant levels that tell the channels apart in the sum: 0.1, 0.2 and 0.4.
    std::array<SoundSource*, 3> sources{};
    std::array<SoloHandler*, 3> solos{};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string ch = "CH" + std::to_string(i + 1);
        sources[i] = &audio.looping(constantClip(0.1f * float(1 << i), 4800), ch);
        solos[i] = &world.createObject(ch + "Solo", canvas).add<SoloHandler>();
    }
    for (SoloHandler* s : solos) {
        s->as1 = sources[0];
        s->as2 = sources[1];
        s->as3 = sources[2];
    }
    for (std::size_t i = 0; i < 3; ++i) solos[i]->audioSource = sources[i];
    start();
    EXPECT_NEAR(settled(), 0.7, 1e-4);

    solos[1]->setSoloed(true);
    EXPECT_NEAR(settled(), 0.2, 1e-4);
    EXPECT_NEAR(heard(1), 0.2, 1e-4);

    solos[1]->setMuted(true);
    EXPECT_EQ(settled(), 0.0);
    EXPECT_EQ(heard(1), 0.0);

    solos[1]->setMuted(false);
    solos[1]->setSoloed(false);
    EXPECT_NEAR(settled(), 0.7, 1e-4);
}

TEST_F(MixerAudioTest, ACompressorThresholdKnobLowersALoudChannelByTheCurve) {
    // A constant 0.5 (-6.02 dB) on channel 2 with the layout's ratio of 4.
    audio.looping(constantClip(0.5f, 4800), "CH2");
    KnobHandler& knob = knobAt({480, 270});
    knob.mixerParameter = "CH2CompThresh";
    knob.parameter.minParameterRange = -40;
    knob.parameter.maxParameterRange = 0;
    start();
    const double open = decibels(settled());
    EXPECT_NEAR(open, decibels(0.5), 0.01) << "a threshold of 0 leaves it alone";

    realtime::CompressorSettings curve;
    curve.ratio = 4;
    for (float knobDegrees : {20.0f, 180.0f}) {
        knob.setParameter(knobDegrees);
        curve.thresholdDb = *parameter("CH2CompThresh");
        curve.makeUpDb = *parameter("CH2CompGain");
        EXPECT_FLOAT_EQ(curve.makeUpDb, -curve.thresholdDb * 0.5f);
        const double expected = double(realtime::compressorOutputDb(float(open), curve));
        EXPECT_NEAR(decibels(settled()), expected, 0.1) << "threshold " << curve.thresholdDb;
    }
    // At -40 dB with 20 dB of make-up the channel comes out about 5.5 dB quieter.
    knob.setParameter(20);
    EXPECT_NEAR(decibels(settled()) - open, -5.5, 0.1);
}

TEST_F(MixerAudioTest, PanMovesTheEnergyBetweenLeftAndRight) {
    SoundSource& source = audio.looping(constantClip(0.5f, 4800, 1), "CH1");
    KnobHandler& knob = panKnobAt({480, 270}, source);
    start();
    const double left = settled(0), right = heard(1);
    EXPECT_NEAR(left, right, 1e-6) << "centred";

    knob.setParameter(20);  // hard left
    EXPECT_NEAR(settled(0), 0.5, 1e-4);
    EXPECT_NEAR(heard(1), 0.0, 1e-4);
    EXPECT_NEAR(left * left + right * right, 0.25, 1e-4) << "constant power";

    knob.setParameter(340);  // hard right
    EXPECT_NEAR(settled(0), 0.0, 1e-4);
    EXPECT_NEAR(heard(1), 0.5, 1e-4);

    knob.setParameter(260);  // three quarters right
    const double l = settled(0), r = heard(1);
    EXPECT_GT(r, l);
    EXPECT_NEAR(l * l + r * r, 0.25, 1e-4);
}

TEST_F(MixerAudioTest, TheFaderSetsTheChannelsLevel) {
    audio.looping(constantClip(0.5f, 4800), "CH3");
    SceneObject& fader = world.createObject("CH3Fader", canvas);
    VolumeHandler& volume = fader.add<VolumeHandler>();
    volume.audioMixer = MixerLink::of(world);
    volume.mixerParameter = "CH3Volume";
    start();
    const double unity = settled();
    volume.setVolume(0.5f);
    EXPECT_NEAR(decibels(settled() / unity), -27.28, 0.02);
    volume.setVolume(0);
    EXPECT_EQ(settled(), 0.0) << "the bottom of the fader is off";
}

TEST_F(MixerAudioTest, TheLowCutStepsThroughItsCornersAndOffLeavesTheChannelAlone) {
    audio.looping(sineClip(60, 0.5f, 48000), "CH1");
    SceneObject& strip = world.createObject("Strip", canvas);
    LowCutSwitch& lowCut = strip.add<LowCutSwitch>();
    lowCut.audioMixer = MixerLink::of(world);
    lowCut.mixerParameter = "CH1LowCut";
    start();
    audio.frames(64);
    const double open = settled();
    EXPECT_NEAR(open, 0.5 / std::sqrt(2.0) * std::sqrt(0.5), 0.01) << "off: the sine as it is";
    double last = open;
    for (float corner : {80.0f, 100.0f, 120.0f, 150.0f}) {
        lowCut.next();
        EXPECT_FLOAT_EQ(lowCut.frequency(), corner);
        audio.frames(64);
        const double cut = settled();
        EXPECT_LT(cut, last) << "each higher corner takes more of 60 Hz";
        last = cut;
    }
    EXPECT_LT(decibels(last / open), -12) << "150 Hz: a 60 Hz tone loses over 12 dB";
    lowCut.next();  // off again
    audio.frames(64);
    EXPECT_NEAR(decibels(settled() / open), 0, 0.05);
}

TEST_F(MixerAudioTest, TheTrimShowsWhatIsHeardOverItsWholeTravel) {
    audio.looping(constantClip(0.1f, 4800), "CH1");
    SceneObject& fader = world.createObject("CH1Fader", canvas);
    VolumeHandler& volume = fader.add<VolumeHandler>();
    volume.audioMixer = MixerLink::of(world);
    volume.mixerParameter = "CH1Volume";
    KnobHandler& knob = knobAt({480, 270});
    knob.mixerParameter = "trim";
    knob.channelNumber = 1;
    knob.parameter.minParameterRange = VolumeHandler::kTrimMinimum;
    knob.parameter.maxParameterRange = VolumeHandler::kTrimMaximum;
    knob.parameter.defaultParameterValue = 1;
    knob.parameter.knobQuantize = 10;
    knob.parameter.displayPrecision = 1;
    start();
    EXPECT_FLOAT_EQ(knob.initialValue, 180) << "the default lies on the 10-degree grid";
    for (float position : {0.7728f, 0.4f, 1.0f}) {
        volume.setVolume(position);
        knob.setParameter(180);
        const double reference = settled();
        for (float angle = 20; angle <= 340; angle += 10) {
            knob.setParameter(angle);
            const float shown = std::stof(statusLabel->text);  // before a frame clears the box
            const double heardChange = decibels(settled() / reference);
            EXPECT_NEAR(shown, heardChange, 1.0) << "fader " << position << ", knob " << angle;
        }
    }
}

}  // namespace
}  // namespace stagehand::testing
