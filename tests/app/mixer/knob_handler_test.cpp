// The knob: start-up, quantised and clamped turning, inversion, the long-press reset, the status
// box's text and place, a finger on a knob inside a scroll view, the second finger, the three
// destinations with the compressor's make-up gain, and what it does when scene objects are missing.
#include "app/mixer/knob_handler.h"

#include <gtest/gtest.h>

#include "app/mixer/math_utils.h"
#include "app/mixer/volume_handler.h"
#include "engine/input/gestures/gesture_facility.h"
#include "engine/render/text/number_format.h"
#include "engine/ui/widgets/scroll_view.h"
#include "mixer_test_world.h"

namespace stagehand::testing {
namespace {

class KnobTest : public MixerTestWorld {
  protected:
    KnobTest() { setDecimalSeparator('.'); }
    ~KnobTest() override { setDecimalSeparator('\0'); }

    SoundSource& source = audio.source(constantClip(0.25f, 4800, 1), "CH1");
    static constexpr Vec2 kCentre{480, 270};
};

TEST_F(KnobTest, StartTurnsThePointerToTheDefaultAndSendsIt) {
    struct Case {
        float defaultValue, knobDegrees, pointerZ;
    };
    for (Case c : {Case{0, 180, 180}, Case{0.5f, 260, 100}, Case{-1, 20, 340}}) {
        SoundSource& s = audio.source(constantClip(0.25f, 4800, 1), "CH1");
        KnobHandler& knob = panKnobAt(kCentre, s);
        knob.parameter.defaultParameterValue = c.defaultValue;
        start();
        EXPECT_FLOAT_EQ(knob.initialValue, c.knobDegrees) << c.defaultValue;
        EXPECT_FLOAT_EQ(knob.degrees, c.knobDegrees) << c.defaultValue;
        EXPECT_NEAR(pointerZ(knob), c.pointerZ, 1e-3f) << c.defaultValue;
        EXPECT_FLOAT_EQ(s.pan(), c.defaultValue);
        EXPECT_EQ(statusLabel->text, "") << "the start-up value is sent, not shown";
    }
}

TEST_F(KnobTest, StartRegistersBothRecognisersOnThePointersRectangleAroundAPointFarBelow) {
    KnobHandler& knob = panKnobAt(kCentre, source);
    start();
    ASSERT_TRUE(knob.rotationRecognizer && knob.longPressRecognizer);
    const Rect hotspot{430, 220, 100, 100};
    EXPECT_EQ(knob.rotationRecognizer->boundary(), hotspot);
    EXPECT_EQ(knob.longPressRecognizer->boundary(), hotspot);
    EXPECT_NEAR(knob.rotationRecognizer->center().x, 480, 1e-3f);
    EXPECT_NEAR(knob.rotationRecognizer->center().y, 270 - 1000, 1e-2f);
    GestureFacility* gestures = GestureFacility::find(world);
    ASSERT_NE(gestures, nullptr);
    EXPECT_TRUE(gestures->contains(*knob.rotationRecognizer));
    EXPECT_TRUE(gestures->contains(*knob.longPressRecognizer));
    EXPECT_FLOAT_EQ(knob.width, 100);
    EXPECT_FLOAT_EQ(knob.height, 100);
}

TEST_F(KnobTest, TheTurnSnapsToTheNearestQuantumAndStopsAtBothEnds) {
    struct Case {
        float fromZ, step, z;
    };
    // One knob degree per finger degree: a small turn either way stays on its quantum, a turn
    // past half a quantum takes the next; past either end the pointer stops at 20 or 340.
    for (Case c : {Case{90, 2, 90}, Case{90, -2, 90}, Case{90, 16, 60}, Case{90, -16, 120},
                   Case{180, 0.2f, 180}, Case{25, 20, 20}, Case{335, -20, 340}, Case{20, 1, 20},
                   Case{340, -1, 340}}) {
        KnobHandler& knob = panKnobAt(kCentre, source);
        start();
        knob.sensitivity = 1;
        setPointerZ(knob, c.fromZ);
        knob.rotate(c.step);
        EXPECT_NEAR(knob.degreesZ, c.z, 1e-3f) << c.fromZ << " turned by " << c.step;
        EXPECT_NEAR(pointerZ(knob), c.z, 1e-3f) << c.fromZ << " turned by " << c.step;
        EXPECT_NEAR(knob.degrees, 360 - c.z, 1e-3f);
        EXPECT_NEAR(source.pan(), MathUtils::linearConversion(360 - c.z, 20, 340, -1, 1), 1e-5f);
    }
}

TEST_F(KnobTest, ManySmallStepsAddUpAndTheTurnIsTheSameBothWaysAtAnyFrameRate) {
    for (int frames : {1, 3, 12, 60}) {
        KnobHandler& knob = panKnobAt(kCentre, source);
        start();
        knob.sensitivity = 1;
        // 40 finger degrees clockwise, split over `frames` steps: 180 - 40 = 140 -> 150 (q = 30).
        for (int i = 0; i < frames; ++i) knob.rotate(40.0f / static_cast<float>(frames));
        EXPECT_NEAR(knob.degreesZ, 150, 1e-3f) << frames << " steps";
        // And back the same way: where it started.
        for (int i = 0; i < frames; ++i) knob.rotate(-40.0f / static_cast<float>(frames));
        EXPECT_NEAR(knob.degreesZ, 180, 1e-3f) << frames << " steps back";
    }
}

TEST_F(KnobTest, InvertMirrorsTheAngleWhileTurningButNotAtStartOrReset) {
    for (bool invert : {false, true}) {
        KnobHandler& knob = panKnobAt(kCentre, source);
        knob.invertValue = invert;
        knob.parameter.defaultParameterValue = 0.5f;
        start();
        EXPECT_FLOAT_EQ(source.pan(), 0.5f) << invert;
        knob.sensitivity = 1;
        setPointerZ(knob, 90);
        knob.rotate(30);  // to 60: knob degrees 300
        EXPECT_NEAR(source.pan(), invert ? -0.75f : 0.75f, 1e-5f);
        knob.resetToDefault();
        EXPECT_FLOAT_EQ(source.pan(), 0.5f) << invert;
    }
}

TEST_F(KnobTest, AQuantumOfZeroTurnsFreely) {
    KnobHandler& knob = panKnobAt(kCentre, source);
    knob.parameter.knobQuantize = 0;
    start();
    knob.sensitivity = 0.5f;
    knob.rotate(10);
    EXPECT_NEAR(knob.degreesZ, 175, 1e-3f);
}

TEST_F(KnobTest, FingerDragsTurnItClockwiseAndALongPressResetsIt) {
    KnobHandler& knob = panKnobAt(kCentre, source);
    knob.parameter.displayPrecision = 1;
    knob.parameter.statusTitle = "Pan";
    start();
    input->push(InputEvent::touchDown(1, {460, 270}));
    audio.frames(1);
    // Sideways to the right: clockwise around the point below. 30 px at 96 dpi is 7.9 mm of
    // finger, so 52.9 knob degrees: from 180 to 232.9, the nearest quantum 240.
    for (int i = 1; i <= 3; ++i) {
        input->push(InputEvent::touchMove(1, {460 + 10.0f * static_cast<float>(i), 270}));
        audio.frames(1);
    }
    EXPECT_NEAR(knob.degrees, 240, 1e-3f);
    EXPECT_NEAR(source.pan(), 0.375f, 1e-5f);
    EXPECT_EQ(statusLabel->text, "0.4 \nPan") << "one decimal of the value, then the title";
    input->push(InputEvent::touchUp(1, {490, 270}));
    audio.frames(2);
    EXPECT_EQ(statusLabel->text, "");

    // Held still for more than half a second: back to the default.
    input->push(InputEvent::touchDown(1, {480, 270}));
    audio.frames(40);
    EXPECT_FLOAT_EQ(source.pan(), 0);
    EXPECT_NEAR(pointerZ(knob), 180, 1e-3f);
    input->push(InputEvent::touchUp(1, {480, 270}));
    audio.frames(1);
}

TEST_F(KnobTest, TurningCancelsAPendingLongPress) {
    KnobHandler& knob = panKnobAt(kCentre, source);
    start();
    input->push(InputEvent::touchDown(1, {480, 270}));
    audio.frames(10);
    input->push(InputEvent::touchMove(1, {500, 270}));  // 5.3 mm: 35 knob degrees
    audio.frames(40);
    EXPECT_NEAR(knob.degrees, 210, 1e-3f) << "turned by one quantum, not reset";
    input->push(InputEvent::touchUp(1, {500, 270}));
    audio.frames(1);
}

TEST_F(KnobTest, StatusTextShowsTheValueOrTheDisplayRangeWithItsPrecision) {
    struct Case {
        float displayMin, displayMax;
        int precision;
        const char* text;
    };
    // Knob degrees 300: pan 0.75, or 75 on a -100..100 display range.
    for (Case c : {Case{0, 0, 2, "0.75 % L/R\nPan"}, Case{-100, 100, 0, "75 % L/R\nPan"},
                   Case{0, 100, 1, "87.5 % L/R\nPan"}}) {
        KnobHandler& knob = panKnobAt(kCentre, source);
        knob.parameter.displayMinParameterRange = c.displayMin;
        knob.parameter.displayMaxParameterRange = c.displayMax;
        knob.parameter.displayPrecision = c.precision;
        knob.parameter.description = "% L/R";
        knob.parameter.statusTitle = "Pan";
        start();
        knob.setParameter(300);
        EXPECT_EQ(statusLabel->text, c.text);
    }
}

TEST_F(KnobTest, StatusBoxGoesLeftOfTheKnobUnlessThatIsOffTheScreen) {
    // h = 60 (the box's height at scale 1), so the box goes 90 pixels to the side.
    struct Case {
        float knobX, boxX;
    };
    for (Case c : {Case{480, 390}, Case{100, 10}, Case{80, 170}, Case{40, 130}}) {
        KnobHandler& knob = panKnobAt({c.knobX, 300}, source);
        start();
        knob.setParameter(200);
        ui->layout(world);
        const Vec3 box = statusBox->object().worldPosition();
        EXPECT_NEAR(box.x, c.boxX, 1e-3f) << c.knobX;
        EXPECT_NEAR(box.y, 300, 1e-3f) << c.knobX;
    }
}

TEST_F(KnobTest, ShowParametersOffHidesTheBox) {
    KnobHandler& knob = panKnobAt(kCentre, source);
    knob.showParameters = false;
    start();
    statusBox->setEnabled(true);
    statusLabel->text = "left over";
    knob.setParameter(300);
    EXPECT_EQ(statusLabel->text, "");
    EXPECT_FALSE(statusBox->enabled());
    EXPECT_NEAR(statusBox->object().worldPosition().x, -10000, 1e-2f);
    EXPECT_NEAR(source.pan(), 0.75f, 1e-5f);
}

TEST_F(KnobTest, AFingerOnTheKnobTurnsItAndShowsTheBoxWhileTheScrollViewAroundItStandsStill) {
    // A horizontal scroll view over content three screens wide, with the knob on the content.
    SceneObject& viewObject = world.createObject("View", canvas);
    viewObject.add<UiRect>().fillParent();
    viewObject.add<UiImage>();  // catches the pointer where no knob is
    ScrollView& view = viewObject.add<ScrollView>();
    view.horizontal = true;
    view.vertical = false;
    view.inertia = false;
    SceneObject& content = world.createObject("Content", &viewObject);
    UiRect& contentRect = content.add<UiRect>();
    contentRect.place({0, 0}, {0, 0}, {0, 0}, {3 * kScreen.x, kScreen.y});
    view.content = &contentRect;
    KnobHandler& knob = knobAt(kCentre, &content);
    knob.mixerParameter = "CH1EQHigh";
    knob.parameter.minParameterRange = -15;
    knob.parameter.maxParameterRange = 15;
    start();
    const float contentX = content.worldPosition().x;
    const float startDegrees = knob.degrees;

    auto drag = [&](Vec2 from, Vec2 step, int frames) {
        input->push(InputEvent::touchDown(1, from));
        audio.frames(1);
        for (int i = 1; i <= frames; ++i) {
            input->push(InputEvent::touchMove(1, from + step * static_cast<float>(i)));
            audio.frames(1);
        }
    };
    // Sideways across the knob: it turns, the view does not move.
    drag({460, 270}, {10, 0}, 4);
    EXPECT_GT(knob.degrees, startDegrees);
    EXPECT_TRUE(statusBox->enabled());
    EXPECT_TRUE(view.enabled()) << "the knob takes the touch, the view stays on";
    EXPECT_FALSE(view.isDragging());
    EXPECT_NEAR(content.worldPosition().x, contentX, 1e-3f);
    input->push(InputEvent::touchUp(1, {500, 270}));
    audio.frames(2);
    EXPECT_FALSE(statusBox->enabled());
    EXPECT_EQ(statusLabel->text, "");

    // The same drag beside the knob scrolls the view and leaves the knob alone.
    const float turned = knob.degrees;
    drag({700, 100}, {-20, 0}, 5);
    input->push(InputEvent::touchUp(1, {600, 100}));
    audio.frames(2);
    EXPECT_NEAR(content.worldPosition().x, contentX - 100, 1e-2f);
    EXPECT_EQ(knob.degrees, turned);
}

TEST_F(KnobTest, TwoFingersDisableTurningAndResetAndHideTheBox) {
    KnobHandler& knob = panKnobAt(kCentre, source);
    start();
    knob.setParameter(300);
    input->push(InputEvent::touchDown(1, {100, 100}));
    input->push(InputEvent::touchDown(2, {200, 100}));
    audio.frames(1);
    EXPECT_FALSE(knob.knobEnabled);
    EXPECT_FALSE(statusBox->enabled());
    EXPECT_EQ(statusLabel->text, "");
    const float before = source.pan();
    knob.rotate(20);
    knob.resetToDefault();
    EXPECT_EQ(source.pan(), before);

    input->push(InputEvent::touchUp(2, {200, 100}));
    audio.frames(2);
    EXPECT_TRUE(knob.knobEnabled);
    input->push(InputEvent::touchUp(1, {100, 100}));
    audio.frames(1);
}

TEST_F(KnobTest, TheTouchAreaFollowsTheKnobSideways) {
    KnobHandler& knob = panKnobAt(kCentre, source);
    start();
    knob.object().find<UiRect>()->position = {380, 270};
    ui->layout(world);
    audio.frames(1);
    EXPECT_EQ(knob.rotationRecognizer->boundary(), (Rect{330, 220, 100, 100}));
    EXPECT_EQ(knob.longPressRecognizer->boundary(), (Rect{330, 220, 100, 100}));
    EXPECT_FLOAT_EQ(knob.lastX, 380);
}

TEST_F(KnobTest, CompressorThresholdsSetTheirMakeUpGainAndOtherParametersDoNot) {
    struct Case {
        const char* parameter;
        const char* gain;
        float expectedGain;
    };
    // Knob degrees 244 are -12 on -40..0.
    for (Case c : {Case{"CH1CompThresh", "CH1CompGain", 6}, Case{"CH2CompThresh", "CH2CompGain", 6},
                   Case{"CH3CompThresh", "CH3CompGain", 6}, Case{"CH2EQHigh", "CH2CompGain", 0},
                   Case{"CH2CompGain", "CH1CompGain", 0}}) {
        audio.system->loadMixer("Mixers/Trainer");
        KnobHandler& knob = knobAt(kCentre);
        knob.mixerParameter = c.parameter;
        knob.parameter.minParameterRange = -40;
        knob.parameter.maxParameterRange = 0;
        start();
        knob.setParameter(244);
        EXPECT_NEAR(*parameter(c.parameter), -12, 1e-4f) << c.parameter;
        EXPECT_NEAR(*parameter(c.gain), c.expectedGain, 1e-4f) << c.parameter;
    }
}

TEST_F(KnobTest, TrimGoesToTheVolumeHandlerOfItsChannel) {
    SceneObject& fader = world.createObject("CH2Fader", canvas);
    VolumeHandler& volume = fader.add<VolumeHandler>();
    volume.audioMixer = MixerLink::of(world);
    volume.mixerParameter = "CH2Volume";
    KnobHandler& knob = knobAt(kCentre);
    knob.mixerParameter = "trim";
    knob.channelNumber = 2;
    knob.parameter.minParameterRange = 0.5f;
    knob.parameter.maxParameterRange = 2;
    knob.parameter.defaultParameterValue = 1;
    start();
    EXPECT_EQ(knob.volumeHandler.get(), &volume);
    EXPECT_FLOAT_EQ(volume.trim, 1);
    volume.setVolume(0.5f);
    knob.setParameter(340);
    EXPECT_FLOAT_EQ(volume.trim, 2);
    EXPECT_FLOAT_EQ(*parameter("CH2Volume"), 20) << "27.39 dB is more than the mixer's top";
    // The status box shows what the trim changes in what is heard: -27.28 dB to the top.
    EXPECT_EQ(statusLabel->text.rfind("47 \n", 0), 0u) << statusLabel->text;
}

TEST_F(KnobTest, MissingSceneObjectsAreLoggedAndNothingBreaks) {
    statusBox->object().setTag("");
    KnobHandler& trim = knobAt(kCentre);
    trim.mixerParameter = "trim";
    trim.channelNumber = 3;
    KnobHandler& pan = knobAt({200, 270});
    pan.mixerParameter = "pan";
    KnobHandler& idle = knobAt({700, 270});
    idle.indicator = nullptr;
    start();
    trim.rotate(5);
    pan.rotate(5);
    idle.rotate(5);
    idle.resetToDefault();
    audio.frames(2);
    EXPECT_TRUE(audio.logs.contains("no object \"CH3Fader\" with a VolumeHandler"));
    EXPECT_TRUE(audio.logs.contains("no image tagged \"statusContainer\""));
    EXPECT_TRUE(audio.logs.contains("no sound source to pan"));
    EXPECT_TRUE(audio.logs.contains("no VolumeHandler of its channel to trim"));
    EXPECT_TRUE(audio.logs.contains("no pointer image"));
    EXPECT_EQ(audio.logs.count("no sound source to pan"), 1u) << "said once, not on every turn";
}

}  // namespace
}  // namespace stagehand::testing
