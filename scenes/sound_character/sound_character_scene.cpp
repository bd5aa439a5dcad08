// Building the sound character screen. Main thread only.
#include "scenes/sound_character/sound_character_scene.h"

#include <cmath>
#include <string>

#include "app/look/theme.h"
#include "app/meter/audio_levels.h"
#include "app/meter/audio_spectrum.h"
#include "app/meter/band_set_switch.h"
#include "app/meter/indicator_color.h"
#include "app/meter/indicator_element.h"
#include "app/meter/indicator_peak.h"
#include "app/meter/indicator_setup.h"
#include "app/navigation/message.h"
#include "app/navigation/screen_setup.h"
#include "app/navigation/state_selector.h"
#include "app/spectrum/input_device.h"
#include "engine/audio/sound_source.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_builder.h"
#include "scenes/frame/hint_panel.h"
#include "scenes/frame/no_microphone_hint.h"
#include "scenes/frame/screen_frame.h"

namespace stagehand {
namespace {

constexpr float kRowLeft = 40;
constexpr float kRowBottom = 560;  // canvas units above the safe area's bottom
constexpr float kRowWidth = 1000;
constexpr float kRowHeight = 800;  // a bar at full height
constexpr float kDefaultSensitivity = 100;

struct BandChoice {
    const char* name;
    BandType type;
};

constexpr BandChoice kChoices[kBandTypeCount] = {
    {"4 Bands", BandType::FourBand},       {"4 Visual", BandType::FourBandVisual},
    {"8 Bands", BandType::EightBand},      {"10 Bands", BandType::TenBand},
    {"26 Bands", BandType::TwentySixBand}, {"31 Bands", BandType::ThirtyOneBand},
};

std::string sensitivityText(float value) {
    return "Sensitivity: " + std::to_string(int(std::lround(value)));
}

}  // namespace

void buildSoundCharacterScene(Scene& scene) {
    // Bars over the whole height between the band buttons and the slider: a page that scrolls
    // where the screen is shorter than the design, centred where it is wider.
    ScreenFrame frame = makeScreenFrame(scene, {1080, 1920}, {1920, 1080});
    frame.canvas.add<SetOrientationPortrait>();
    SceneObject& safe = frame.safeArea;
    SceneObject& header = makeScreenHeader(safe, frame.states, theme::kHeaderHeight);
    // The navigation record has no title for this screen: it names itself.
    header.find<setTitle>()->title = {};
    header.find<RichTextLabel>()->text = "Sound Character";
    Button& help =
        makeButton(*header.parent(), "Help", "?", [s = Ref<StateSelector>(frame.states)] {
            if (StateSelector* states = s.get()) states->selectState("FFTHelp");
        });
    help.object().find<UiRect>()->place({1, 0.5f}, {1, 0.5f}, {-24, 0}, {120, 120});
    help.object().find<UiImage>()->color = theme::kHelpButton;

    // Templates of a bar (1 x 1 before its scale; grows up from its bottom-left corner) and of
    // a peak marker, under an inactive holder.
    SceneObject& templates = scene.createRoot("Templates");
    templates.setActive(false);
    UiImage& bar = makePanel(templates, "Bar", theme::kLevelLow);
    bar.object().find<UiRect>()->place({0, 0}, {0, 0}, {0, 0}, {1, 1});
    bar.object().add<IndicatorElement>();
    bar.object().add<IndicatorColor>().fullHeight = 100;
    UiImage& peak = makePanel(templates, "Peak", theme::kText);
    peak.object().find<UiRect>()->place({0, 0}, {0, 0}, {0, 0}, {3, 0.8f});
    peak.object().add<IndicatorPeak>();

    // The microphone plays into the muted "Meter" group: measured, never heard.
    SceneObject& row = makeUiObject(safe, "Bars");
    row.find<UiRect>()->place({0, 0}, {0, 0}, {kRowLeft, kRowBottom}, {100, 100});
    row.add<SoundSource>().setOutputGroup(AudioLevels::kMeterGroup);
    row.add<InputDevice>();
    AudioSpectrum& analyzer = row.add<AudioSpectrum>();
    analyzer.audioSource = row.find<SoundSource>();
    analyzer.bandType = BandType::ThirtyOneBand;
    analyzer.numberOfSamples = 2048;  // about 12 Hz per bin at 48 kHz, for the low bands
    analyzer.setSensitivity(kDefaultSensitivity);
    IndicatorSetup& setup = row.add<IndicatorSetup>();
    setup.elementPrefab = &bar.object();

    SceneObject& labels = makeUiObject(safe, "Band Labels");
    labels.find<UiRect>()->place({0, 0}, {0, 1}, {kRowLeft, kRowBottom}, {kRowWidth, 130});

    BandSetSwitch& bands = safe.add<BandSetSwitch>();
    bands.analyzer = &analyzer;
    bands.bars = &setup;
    bands.peakTemplate = &peak.object();
    bands.labels = &labels;
    bands.width = kRowWidth;
    bands.height = kRowHeight;

    // The band sets, two rows of three under the header.
    for (int i = 0; i < kBandTypeCount; ++i) {
        const BandChoice& c = kChoices[i];
        Button& b = makeButton(safe, c.name, c.name,
                               [s = Ref<BandSetSwitch>(bands), set = std::int32_t(c.type)] {
                                   if (BandSetSwitch* sw = s.get()) sw->select(set);
                               });
        const float x = 40 + float(i % 3) * 340,
                    y = -(theme::kHeaderHeight + 30 + float(i / 3) * (theme::kTouchTarget + 10));
        b.object().find<UiRect>()->place({0, 1}, {0, 1}, {x, y}, {320, theme::kTouchTarget});
        bands.buttons[std::size_t(i)] = b.object().find<UiImage>();
    }

    // The display gain of the bars, with its value beside it.
    TextLabel& value = makeLabel(safe, "Sensitivity", sensitivityText(kDefaultSensitivity), 40);
    value.color = theme::kText;
    value.alignment = TextAlignment::MiddleLeft;
    value.object().find<UiRect>()->place({0, 0}, {0, 0}, {kRowLeft, 310}, {kRowWidth, 60});
    Slider& slider =
        makeSlider(safe, "Sensitivity Slider", 10, 400, kDefaultSensitivity,
                   [a = Ref<AudioSpectrum>(analyzer), t = Ref<TextLabel>(value)](float v) {
                       if (AudioSpectrum* spectrum = a.get()) spectrum->setSensitivity(v);
                       if (TextLabel* text = t.get()) text->text = sensitivityText(v);
                   });
    slider.object().find<UiRect>()->place({0, 0}, {0, 0}, {kRowLeft, 180},
                                          {kRowWidth, theme::kTouchTarget});

    // Without a microphone the bars stay at rest: the hint says why.
    NoMicrophoneHint& noMicrophone = row.add<NoMicrophoneHint>();
    noMicrophone.input = row.find<InputDevice>();
    noMicrophone.hint = &makeHintPanel(safe, row);
}

}  // namespace stagehand
