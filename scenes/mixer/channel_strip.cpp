// Building a channel strip.
#include "scenes/mixer/channel_strip.h"

#include "app/mixer/fader_start_level.h"
#include "app/mixer/low_cut_switch.h"
#include "app/mixer/solo_handler.h"
#include "app/mixer/volume_handler.h"
#include "app/navigation/state_selector.h"
#include "engine/ui/ui_builder.h"
#include "scenes/mixer/knob_widget.h"
#include "scenes/mixer/mixer_look.h"

namespace stagehand {
namespace {

// A knob's caption, its parameter ("pan", "trim", or the part of an exposed mixer parameter's
// name after "CHn": "EQHigh" is "CH2EQHigh" on channel 2) and what it sets, with finer steps
// than the default 30 degrees: 32 steps over the knob's travel.
struct KnobSpec {
    const char* caption;
    const char* parameter;
    float minimum, maximum, defaultValue;
    float displayMinimum, displayMaximum;  // both 0: the value itself is shown
    int precision;
    const char* description;
    const char* title;

    KnobParameter knobParameter() const {
        return {.defaultParameterValue = defaultValue,
                .minParameterRange = minimum,
                .maxParameterRange = maximum,
                .knobQuantize = 10,
                .displayMinParameterRange = displayMinimum,
                .displayMaxParameterRange = displayMaximum,
                .displayPrecision = precision,
                .description = description,
                .statusTitle = title};
    }
};

// Trim 0.85 .. 1.15 changes the level by about -12 .. +12 dB at the unity fader; the status box
// shows the change heard at the fader's position. The default 1 lies in the middle of the
// travel, on the knob's step grid, so 0 dB can be found again by turning.
constexpr KnobSpec kKnobs[] = {
    {"Trim", "trim", VolumeHandler::kTrimMinimum, VolumeHandler::kTrimMaximum, 1, -12, 12, 1, "dB",
     "Trim"},
    {"High", "EQHigh", -15, 15, 0, 0, 0, 1, "dB", "EQ High"},
    {"Mid", "EQMid", -15, 15, 0, 0, 0, 1, "dB", "EQ Mid"},
    {"Low", "EQLow", -15, 15, 0, 0, 0, 1, "dB", "EQ Low"},
    {"Comp", "CompThresh", -40, 0, 0, 0, 0, 1, "dB", "Comp Threshold"},
    {"Pan", "pan", -1, 1, 0, -100, 100, 0, "% L/R", "Pan"},
};
static_assert(std::size(kKnobs) == kStripKnobCentres.size());

// The fader position at which the channel plays at 0 dB with a trim of 1.
constexpr float kUnityFader = 0.7728f;
constexpr Vec2 kFaderCentre{406, 450};
constexpr float kSwitchWidth = 156;

void makeKnobs(SceneObject& strip, const MixerChannel& channel, SoundSource* source,
               const MixerLink& mixer) {
    const std::string ch = "CH" + std::to_string(channel.number);
    for (std::size_t i = 0; i < std::size(kKnobs); ++i) {
        const KnobSpec& s = kKnobs[i];
        KnobHandler& knob =
            makeKnob(strip, ch + " " + s.caption + " Knob", s.caption, kStripKnobCentres[i]);
        const std::string name = s.parameter;
        const bool exposed = knobDestinationOf(name) == KnobDestination::MixerParameter;
        knob.mixerParameter = exposed ? ch + name : name;
        knob.audioMixer = mixer;
        knob.audioSource = source;
        knob.channelNumber = channel.number;
        knob.parameter = s.knobParameter();
    }
}

Toggle& makeSwitch(SceneObject& strip, const std::string& name, const char* text, Vec2 centre,
                   Color mark, Toggle::ChangeAction action) {
    Toggle& toggle = makeToggle(strip, name, text, false, std::move(action));
    placeFromTopLeft(*toggle.object().find<UiRect>(), centre,
                     {kSwitchWidth, mixer_look::kTouchTarget});
    if (UiImage* box = toggle.target.get()) {
        box->object().find<UiRect>()->size = {60, 60};
        if (SceneObject* m = toggle.mark.get())
            if (UiImage* markImage = m->find<UiImage>()) markImage->color = mark;
    }
    if (TextLabel* label = toggle.object().findInChildren<TextLabel>()) {
        label->fontSize = 34;
        UiRect& r = *label->object().find<UiRect>();
        r.position = {36, 0};
        r.size = {-72, 0};
    }
    return toggle;
}

void makeSwitches(SceneObject& strip, const MixerChannel& channel,
                  const std::array<Ref<SoundSource>, 3>& sources) {
    const std::string ch = "CH" + std::to_string(channel.number);
    Toggle& solo = makeSwitch(strip, ch + "Solo", "Solo", {85, 660}, mixer_look::kSoloMark, {});
    SoloHandler& handler = solo.object().add<SoloHandler>();
    handler.as1 = sources[0];
    handler.as2 = sources[1];
    handler.as3 = sources[2];
    handler.audioSource = sources[static_cast<std::size_t>(channel.number - 1)];
    solo.addChangeAction([ref = Ref<SoloHandler>(handler)](bool on) {
        if (SoloHandler* h = ref.get()) h->setSoloed(on);
    });
    makeSwitch(strip, ch + "Mute", "Mute", {245, 660}, mixer_look::kMuteMark,
               [ref = Ref<SoloHandler>(handler)](bool on) {
                   if (SoloHandler* h = ref.get()) h->setMuted(on);
               });
}

// The low cut button under the switches: each press steps to the next corner frequency.
void makeLowCut(SceneObject& strip, const MixerChannel& channel, const MixerLink& mixer) {
    const std::string ch = "CH" + std::to_string(channel.number);
    LowCutSwitch& lowCut = strip.add<LowCutSwitch>();
    lowCut.audioMixer = mixer;
    lowCut.mixerParameter = ch + "LowCut";
    Button& b = makeButton(strip, ch + " Low Cut", "Low cut off", [ref = Ref(lowCut)] {
        if (LowCutSwitch* l = ref.get()) l->next();
    });
    placeFromTopLeft(*b.object().find<UiRect>(), {165, 770}, {310, mixer_look::kTouchTarget});
    lowCut.caption = b.object().findInChildren<TextLabel>();
}

void makeFader(SceneObject& strip, const MixerChannel& channel, const MixerLink& mixer) {
    const std::string ch = "CH" + std::to_string(channel.number);
    // The 0 dB mark, across the track behind it.
    const float unityY = kFaderCentre.y + mixer_look::kFaderLength * (0.5f - kUnityFader);
    // The tick is wider than the fader's cap, so it shows beside the cap that rests on it.
    UiImage& tick = makePanel(strip, "Unity Mark", mixer_look::kKnobTick);
    placeFromTopLeft(*tick.object().find<UiRect>(), {kFaderCentre.x, unityY}, {150, 4});
    tick.takesInput = false;
    TextLabel& zero = makeLabel(strip, "Unity Label", "0", 26);
    zero.color = theme::kDimText;
    zero.alignment = TextAlignment::MiddleRight;
    placeFromTopLeft(*zero.object().find<UiRect>(), {kFaderCentre.x - 95, unityY}, {30, 30});

    Slider& fader = makeSlider(strip, ch + "Fader", 0, 1, kUnityFader, {}, true);
    placeFromTopLeft(*fader.object().find<UiRect>(), kFaderCentre,
                     {mixer_look::kTouchTarget, mixer_look::kFaderLength});
    // The cap: 16 units wider than the track, 44 along it.
    if (UiRect* handle = fader.handle.get()) handle->size = {16, 44};
    if (UiRect* fill = fader.fill.get())
        if (UiImage* fillImage = fill->object().find<UiImage>())
            fillImage->color = mixer_look::kFaderFill;
    VolumeHandler& volume = fader.object().add<VolumeHandler>();
    volume.audioMixer = mixer;
    volume.mixerParameter = ch + "Volume";
    fader.addChangeAction([ref = Ref<VolumeHandler>(volume)](float v) {
        if (VolumeHandler* h = ref.get()) h->setVolume(v);
    });
    fader.object().add<FaderStartLevel>();
}

}  // namespace

void makeChannelStrip(SceneObject& parent, const MixerChannel& channel, Vec2 topLeft,
                      const std::array<Ref<SoundSource>, 3>& sources, StateSelector& states,
                      const MixerLink& mixer) {
    UiImage& panel = makePanel(parent, channel.name, mixer_look::kStrip, UiLook::kCorner);
    SceneObject& strip = panel.object();
    strip.find<UiRect>()->place({0, 1}, {0, 1}, {topLeft.x, -topLeft.y}, mixer_look::kStripSize);

    TextLabel& name = makeLabel(strip, "Name", channel.name, 38);
    name.color = theme::kAccent;
    name.bold = true;
    name.alignment = TextAlignment::MiddleLeft;
    name.wordWrap = false;
    placeFromTopLeft(*name.object().find<UiRect>(), {185, 50}, {330, 60});
    Button& help =
        makeButton(strip, std::string(channel.name) + " Help", "?",
                   [ref = Ref<StateSelector>(states), state = std::string(channel.helpState)] {
                       if (StateSelector* s = ref.get()) s->selectState(state);
                   });
    const float t = mixer_look::kTouchTarget;
    placeFromTopLeft(*help.object().find<UiRect>(), {mixer_look::kStripSize.x - 12 - t / 2, 50},
                     {t, t});
    help.object().find<UiImage>()->color = theme::kHelpButton;

    makeKnobs(strip, channel, sources[static_cast<std::size_t>(channel.number - 1)].get(), mixer);
    makeSwitches(strip, channel, sources);
    makeLowCut(strip, channel, mixer);
    makeFader(strip, channel, mixer);
}

}  // namespace stagehand
