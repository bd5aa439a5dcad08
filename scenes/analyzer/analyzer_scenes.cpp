// Building the analyzer screen and its styles. Main thread only.
#include "scenes/analyzer/analyzer_scenes.h"

#include "app/look/theme.h"
#include "app/meter/audio_levels.h"
#include "app/meter/meter_settings.h"
#include "app/navigation/screen_setup.h"
#include "app/navigation/state_selector.h"
#include "app/navigation/stored_settings.h"
#include "app/spectrum/color_driver.h"
#include "app/spectrum/event_driver.h"
#include "app/spectrum/level.h"
#include "app/spectrum/particle_emitter_driver.h"
#include "app/spectrum/spectrum_filter.h"
#include "app/visuals/canvas_scaled_camera.h"
#include "app/visuals/effects/analyzer_styles.h"
#include "app/visuals/effects/scene_cycler.h"
#include "app/visuals/effects/simulation_speed.h"
#include "app/visuals/spectrum_builder.h"
#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/camera.h"
#include "engine/render/text/number_format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"
#include "scenes/analyzer/stage_style.h"
#include "scenes/analyzer/style_frame.h"
#include "scenes/frame/hint_panel.h"
#include "scenes/frame/microphone_analyzer.h"
#include "scenes/frame/screen_frame.h"
#include "scenes/frame/spectrum_layouts.h"

namespace stagehand {
namespace {

// Places `o` with its centre at (x, y) canvas units from the centre of its parent.
// Centred `x` from the middle and `y` above the bottom of the safe area: the controls stay
// together under the drawing on a screen of any height.
void placeAt(SceneObject& o, float x, float y, Vec2 size) {
    o.find<UiRect>()->place({0.5f, 0}, {0.5f, 0.5f}, {x, y}, size);
}

// A slider with a caption that shows its value; `apply` takes the value to the meter and gives
// the caption's text.
template <class Apply>
void makeControl(SceneObject& parent, const std::string& name, float y, float minValue,
                 float maxValue, float value, Apply apply) {
    TextLabel& caption = makeLabel(parent, name + " Value", apply(value), 40);
    caption.color = theme::kText;
    caption.alignment = TextAlignment::MiddleLeft;
    // Inside the narrowest canvas (a 20:9 phone is about 966 units wide).
    placeAt(caption.object(), -235, y, {450, 60});
    Slider& slider = makeSlider(parent, name, minValue, maxValue, value,
                                [text = Ref<TextLabel>(&caption), apply](float v) {
                                    const std::string shown = apply(v);
                                    if (TextLabel* t = text.get()) t->text = shown;
                                });
    placeAt(slider.object(), 250, y, {460, theme::kTouchTarget});
}

void buildAnalyzerBase(Scene& scene) {
    ScreenFrame frame = makeScreenFrame(scene);
    // The styles' world drawings keep the canvas's scale, so their axes line up on any screen.
    for (const auto& root : scene.roots())
        if (Camera* camera = root->find<Camera>()) {
            camera->orthographicSize = kViewHalfHeight;
            auto& scaled = root->add<CanvasScaledCamera>();
            scaled.canvas = Ref<Canvas>(frame.canvas.find<Canvas>());
            scaled.canvasUnitsPerWorldUnit = kPixelsPerUnit;
        }
    SceneObject& header = makeScreenHeader(frame.safeArea, frame.states, theme::kHeaderHeight);
    // The navigation record keeps the last reference screen's title for this state: the screen
    // names itself.
    header.find<setTitle>()->title = {};
    header.find<RichTextLabel>()->text = "Analyzer";

    // The microphone: the meter captures it into the analyzer's source, whose spectrum the
    // styles show.
    SceneObject& analyzer = makeMicrophoneAnalyzer(scene, BandOption::OneThirdOctave, 1.2f, false);
    analyzer.find<SpectrumFilter>()->interpolationMode = InterpolationMode::Curve;
    AudioLevels& meter = analyzer.add<AudioLevels>();
    meter.audioSource = Ref<SoundSource>(analyzer.find<SoundSource>());
    meter.spectrumFilter = Ref<SpectrumFilter>(analyzer.find<SpectrumFilter>());

    SceneObject& safe = frame.safeArea;
    const bool calibrated = storedCalibrationOffset(storedSettings()).has_value();
    TextLabel& reading =
        makeLabel(safe, "Reading", AudioLevels::readingText(std::nullopt, calibrated), 110);
    reading.color = theme::kText;
    reading.bold = true;
    reading.alignment = TextAlignment::Middle;
    reading.object().find<UiRect>()->place({0.5f, 1}, {0.5f, 1}, {0, -theme::kHeaderHeight - 20},
                                           {1000, 150});
    meter.dbText = Ref<TextLabel>(&reading);

    // The styles: the base first, then one scene each.
    SceneCycler& cycler = analyzer.add<SceneCycler>();
    cycler.scenes.push_back(kAnalyzerSceneName);
    for (const AnalyzerStyleScene& style : kAnalyzerStyles) cycler.scenes.push_back(style.name);
    analyzer.add<AnalyzerStyles>().cycler = Ref<SceneCycler>(&cycler);
    const Ref<SceneCycler> cycle(&cycler);
    Button& previous = makeButton(safe, "Previous Style", "< Style", [cycle] {
        if (SceneCycler* c = cycle.get()) c->previous();
    });
    placeAt(previous.object(), -300, 490, {360, 120});
    Button& next = makeButton(safe, "Next Style", "Style >", [cycle] {
        if (SceneCycler* c = cycle.get()) c->next();
    });
    placeAt(next.object(), 300, 490, {360, 120});

    const Ref<AudioLevels> levels(&meter);
    makeControl(safe, "Sensitivity", 360, 0.5f, 8, AudioLevels::kStartSensitivity,
                [levels](float v) {
                    if (AudioLevels* m = levels.get()) m->SetSpectrumSensitivity(v);
                    return "Sensitivity " + formatFixed(v, 1);
                });
    // The reference in the meter's control units (1e-9): 0.01 ... 1 as a level. A calibrated
    // reading is in dB SPL, which no reference changes: then there is no control.
    if (!calibrated)
        makeControl(safe, "Reference", 220, 1e7f, 1e9f, meter.GetRefValue(), [levels](float v) {
            if (AudioLevels* m = levels.get()) m->SetRefValue(v);
            return "Reference " + formatFixed(v * 1e-9f, 3);
        });

    Button& help = makeButton(safe, "Help", "?", [s = Ref<StateSelector>(&frame.states)] {
        if (StateSelector* states = s.get()) states->selectState("FFTHelp");
    });
    help.object().find<UiRect>()->place({1, 1}, {1, 1}, {-24, -25},
                                        {theme::kTouchTarget, theme::kTouchTarget});

    makeHintPanel(safe, analyzer);
}

constexpr float kLower = 25;  // the styles with an axis span 25 Hz ... 20 kHz
constexpr float kUpper = 20000;

void buildRibbonStyle(Scene& scene) {
    AnalyzerStyle style = makeAnalyzerStyle(scene, "Ribbon");
    SpectrumBuilder& ribbon =
        makeVectorRibbon(style.root, style.templates, {"Ribbon", {0, -2.6f, 0}, kLower, kUpper}, 64,
                         10, 0.16f, 4.5f);
    makeFrequencyAxis(style.canvas, ribbon, kAxisY, kPixelsPerUnit);
    finishAnalyzerStyle(scene, style);
}

void buildColumnsStyle(Scene& scene) {
    AnalyzerStyle style = makeAnalyzerStyle(scene, "Columns");
    SpectrumBuilder& columns =
        makeSegmentedColumns(style.root, style.templates, {"Columns", {0, 0.2f, 0}, kLower, kUpper},
                             31, 16, {0.26f, 0.36f, 1}, {0.06f, 0.08f});
    makeFrequencyAxis(style.canvas, columns, kAxisY, kPixelsPerUnit);
    finishAnalyzerStyle(scene, style);
}

void buildRingStyle(Scene& scene) {
    AnalyzerStyle style = makeAnalyzerStyle(scene, "Ring");
    makeVectorRing(style.root, style.templates, {"Ring", {0, 1.2f, 0}, 40, 16000}, 96, 5, 4.3f,
                   0.3f, 1.2f);
    finishAnalyzerStyle(scene, style);
}

void buildBarsStyle(Scene& scene) {
    AnalyzerStyle style = makeAnalyzerStyle(scene, "Bars");
    SpectrumBuilder& bars =
        makeBarRow(style.root, style.templates, {"Bars", {0, -3.2f, 0}, kLower, kUpper}, 31,
                   {0.24f, 0.2f, 1}, {0.08f, 0.1f}, 8);
    makeFrequencyAxis(style.canvas, bars, kAxisY, kPixelsPerUnit);
    finishAnalyzerStyle(scene, style);
}

// Fountains of sparks along the spectrum: each band emits with its level, and its sparks fly
// faster the louder it is.
void buildSparksStyle(Scene& scene) {
    AnalyzerStyle style = makeAnalyzerStyle(scene, "Sparks");
    SceneObject& fountain = style.templates.createChild("Fountain");
    auto& emitter = fountain.add<ParticleEmitter>();
    emitter.rate = 0;
    emitter.maxParticles = 300;
    emitter.lifetime = 1.4f;
    emitter.startSpeed = 5;
    emitter.startSize = 0.12f;
    emitter.spreadAngle = 14;
    emitter.gravity = {0, -2.5f, 0};
    fountain.add<ParticleEmitterDriver>().travel = {0, 3, 0};  // up to 3 sparks a frame
    useFrequencyColours(fountain.add<ColorDriver>());
    SimulationSpeed& speed = fountain.add<SimulationSpeed>();
    callOnLevel(fountain.add<EventDriver>(), speed);
    SpectrumBuilder& row = makeLayoutBuilder(style.root, {"Sparks", {0, -3.2f, 0}, kLower, kUpper});
    row.numColumns = 16;
    row.levelSize = {0.3f, 0.3f, 1};
    row.levelSpacing = {0.32f, 0.1f};
    row.levelInstance = Ref<SceneObject>(&fountain);
    row.Build();
    makeFrequencyAxis(style.canvas, row, kAxisY, kPixelsPerUnit);
    finishAnalyzerStyle(scene, style);
}

}  // namespace

const std::array<AnalyzerStyleScene, 6> kAnalyzerStyles{{
    {"FFTRibbon", buildRibbonStyle},
    {"FFTColumns", buildColumnsStyle},
    {"FFTRing", buildRingStyle},
    {"FFTBars", buildBarsStyle},
    {"FFTSparks", buildSparksStyle},
    {"FFTStage", buildStageStyle},
}};

void registerAnalyzerScenes(World& world) {
    world.scenes().add(kAnalyzerSceneName, buildAnalyzerBase);
    for (const AnalyzerStyleScene& style : kAnalyzerStyles)
        world.scenes().add(style.name, style.build);
}

}  // namespace stagehand
