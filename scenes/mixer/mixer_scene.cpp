// Building the mixer screen.
#include "scenes/mixer/mixer_scene.h"

#include <array>

#include "app/mixer/knob_handler.h"
#include "app/mixer/layout_at_start.h"
#include "app/mixer/screen_pixel_camera.h"
#include "app/mixer/start_playback.h"
#include "app/mixer/transport_display.h"
#include "app/navigation/animate_finger.h"
#include "app/navigation/screen_setup.h"
#include "app/navigation/state_selector.h"
#include "engine/audio/sound_file.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/layout/scale_to_fit.h"
#include "engine/ui/ui_builder.h"
#include "scenes/frame/screen_frame.h"
#include "scenes/mixer/channel_strip.h"
#include "scenes/mixer/knob_widget.h"
#include "scenes/mixer/mixer_look.h"
#include "scenes/mixer/output_meters.h"

namespace stagehand {
namespace {

constexpr std::array<MixerChannel, 3> kChannels{{
    {1, "Vocals", "audio/Mixer/Vocals", "VocalHelp"},
    {2, "Drums", "audio/Mixer/Drums", "DrumHelp"},
    {3, "Keys & Guitar", "audio/Mixer/Keys", "PianoHelp"},
}};

constexpr float kMasterWidth = mixer_look::kMasterWidth;
constexpr float kViewInset = 10;  // from the strips panel to its scroll view
constexpr float kStripTop = 10;   // from the top of the scroll view to the strips

Button& stateButton(SceneObject& parent, const char* name, const char* text, const char* state,
                    StateSelector& states) {
    Button& b =
        makeButton(parent, name, text, [ref = Ref<StateSelector>(states), s = std::string(state)] {
            if (StateSelector* selector = ref.get()) selector->selectState(s);
        });
    b.object().find<UiImage>()->color = theme::kHelpButton;
    return b;
}

// The header: back button, the title "Mixer" and the mixing tips.
void makeHeader(SceneObject& safe, StateSelector& states) {
    SceneObject& title = makeScreenHeader(safe, states, mixer_look::kHeaderHeight);
    // The title is the screen's own, not the navigation record's.
    if (setTitle* fromRecord = title.find<setTitle>()) fromRecord->title = nullptr;
    if (RichTextLabel* label = title.find<RichTextLabel>()) label->text = "Mixer";
    Button& tips = stateButton(*title.parent(), "Mixing Tips", "Mixing Tips", "MixerHelp", states);
    tips.object().find<UiRect>()->place({1, 0.5f}, {1, 0.5f}, {-24, 0}, {320, 90});
}

std::array<Ref<SoundSource>, 3> makeSources(Scene& scene) {
    std::array<Ref<SoundSource>, 3> sources;
    for (std::size_t i = 0; i < kChannels.size(); ++i) {
        const MixerChannel& c = kChannels[i];
        SceneObject& o = scene.createRoot("CH" + std::to_string(c.number) + " Source");
        SoundSource& s = o.add<SoundSource>();
        s.setClip(loadSoundClip(c.stem, ClipStorage::Streamed));
        s.setLoop(true);
        s.setOutputGroup("CH" + std::to_string(c.number));
        sources[i] = &s;
    }
    return sources;
}

// A panel of the screen's body: from below the header to the bottom margin, anchored across
// `anchorX` (the left and right fractions of the safe area) with its pivot at `pivotX`; the
// caller sets its width and horizontal offset.
UiImage& bodyPanel(SceneObject& safe, const char* name, Vec2 anchorX, float pivotX) {
    const float m = mixer_look::kMargin;
    const float top = mixer_look::kHeaderHeight + m;
    UiImage& panel = makePanel(safe, name, theme::kPanel, UiLook::kCorner);
    UiRect& area = *panel.object().find<UiRect>();
    area.anchorMin = {anchorX.x, 0};
    area.anchorMax = {anchorX.y, 1};
    area.pivot = {pivotX, 0.5f};
    area.size.y = -(top + m);
    area.position.y = -(top - m) / 2;
    return panel;
}

// The strips in a horizontally scrolling view, left of the master section.
SceneObject& makeStrips(SceneObject& safe, const std::array<Ref<SoundSource>, 3>& sources,
                        StateSelector& states, const MixerLink& mixer) {
    const float m = mixer_look::kMargin;
    UiImage& panel = bodyPanel(safe, "Strips", {0, 1}, 0.5f);
    UiRect& area = *panel.object().find<UiRect>();
    area.size.x = -(kMasterWidth + 3 * m);
    area.position.x = -(kMasterWidth + m) / 2;

    SceneObject& viewObject = makeUiObject(panel.object(), "Strip View");
    viewObject.find<UiRect>()->fillParent();
    viewObject.find<UiRect>()->size = {-2 * kViewInset, -2 * kViewInset};
    viewObject.add<UiImage>().color = Color::clear();  // drags anywhere in the view scroll it
    ScrollView& view = viewObject.add<ScrollView>();
    view.horizontal = true;
    view.vertical = false;

    SceneObject& content = makeUiObject(viewObject, "Strip Content");
    UiRect& c = *content.find<UiRect>();
    const float step = mixer_look::kStripSize.x + mixer_look::kStripGap;
    c.anchorMin = {0, 0};
    c.anchorMax = {0, 1};
    c.pivot = {0, 0.5f};
    c.size = {step * static_cast<float>(kChannels.size()) - mixer_look::kStripGap, 0};
    view.content = &c;
    for (std::size_t i = 0; i < kChannels.size(); ++i)
        makeChannelStrip(content, kChannels[i], {step * static_cast<float>(i), kStripTop}, sources,
                         states, mixer);
    return panel.object();
}

// The master section: output meters and transport.
void makeMaster(SceneObject& safe, const std::array<Ref<SoundSource>, 3>& sources) {
    UiImage& panel = bodyPanel(safe, "Master", {1, 1}, 1);
    UiRect& area = *panel.object().find<UiRect>();
    area.size.x = kMasterWidth;
    area.position.x = -mixer_look::kMargin;
    SceneObject& master = panel.object();

    TextLabel& title = makeLabel(master, "Master Title", "Master", 40);
    title.color = theme::kAccent;
    title.bold = true;
    title.alignment = TextAlignment::Middle;
    placeFromTopLeft(*title.object().find<UiRect>(), {kMasterWidth / 2, 45}, {340, 60});

    makeOutputMeters(master, {kMasterWidth / 2 + 20, 330}, {90, 400});

    StartPlayback& transport = master.add<StartPlayback>();
    transport.as1 = sources[0];
    transport.as2 = sources[1];
    transport.as3 = sources[2];
    TransportDisplay& display = master.add<TransportDisplay>();
    display.transport = &transport;
    display.normal = theme::kButton;
    display.highlight = theme::kAccent;
    TextLabel& state = makeLabel(master, "Transport State", "", 30);
    state.color = theme::kDimText;
    state.alignment = TextAlignment::Middle;
    placeFromTopLeft(*state.object().find<UiRect>(), {kMasterWidth / 2, 615}, {320, 40});
    display.stateText = &state;
    struct TransportButton {
        const char* text;
        void (StartPlayback::*action)();
        float y;
        Ref<UiImage>& shownBy;
    };
    for (const TransportButton& t :
         {TransportButton{"Play", &StartPlayback::Play, 680, display.playButton},
          TransportButton{"Pause", &StartPlayback::Pause, 770, display.pauseButton},
          TransportButton{"Stop", &StartPlayback::Stop, 860, display.stopButton}}) {
        Button& b =
            makeButton(master, t.text, t.text, [ref = Ref<StartPlayback>(transport), a = t.action] {
                if (StartPlayback* p = ref.get()) (p->*a)();
            });
        placeFromTopLeft(*b.object().find<UiRect>(), {kMasterWidth / 2, t.y},
                         {300, mixer_look::kTouchTarget});
        t.shownBy = b.object().find<UiImage>();
    }
}

// The finger that shows, on the first visits, where to drag: over the first strip's trim knob.
void makeFingerHint(SceneObject& strips, SceneObject& canvas) {
    Button& finger = makeButton(strips, "Finger Hint", "\u261D", {});
    UiImage& image = *finger.object().find<UiImage>();
    image.color = Color::clear();
    image.takesInput = false;
    if (TextLabel* glyph = finger.object().findInChildren<TextLabel>()) {
        glyph->fontSize = 90;
        glyph->color = theme::kText;
    }
    // Beside the trim knob, clear of its caption and of the next knob.
    const Vec2 knob = kStripKnobCentres[0] + Vec2{kViewInset, kViewInset + kStripTop};
    placeFromTopLeft(*finger.object().find<UiRect>(), knob + Vec2{85, 45}, {90, 110});
    canvas.add<animateFinger>().finger = &finger;
}

// The status box that every knob shares, over everything else; hidden until a knob turns.
void makeStatusBox(SceneObject& safe) {
    UiImage& box = makePanel(safe, "Status Box", mixer_look::kStatusBox, 16);
    box.object().setTag(KnobHandler::kStatusContainerTag);
    box.object().find<UiRect>()->size = mixer_look::kStatusBoxSize;
    box.takesInput = false;
    box.setEnabled(false);
    TextLabel& text = makeLabel(box.object(), "Status Text", "", 34);
    text.object().setTag(KnobHandler::kStatusTextTag);
    text.object().find<UiRect>()->fillParent();
    text.alignment = TextAlignment::Middle;
    text.wordWrap = false;
}

}  // namespace

void buildMixerScene(Scene& scene) {
    ScreenFrame frame = makeScreenFrame(scene, mixer_look::kReference);
    for (const auto& root : scene.roots())
        if (root->find<Camera>()) root->add<ScreenPixelCamera>();
    SceneObject& canvas = frame.canvas;
    canvas.add<SetOrientationLandscape>();
    canvas.add<LayoutAtStart>();

    // The console keeps its design and is scaled to fit the safe area, whatever the screen's
    // shape: every control shows, none is stretched.
    SceneObject& console = makeUiObject(frame.safeArea, "Console");
    console.find<UiRect>()->size = mixer_look::kReference;
    console.add<ScaleToFit>();

    const MixerLink mixer = MixerLink::of(scene.world());
    const std::array<Ref<SoundSource>, 3> sources = makeSources(scene);
    makeHeader(console, frame.states);
    SceneObject& strips = makeStrips(console, sources, frame.states, mixer);
    makeMaster(console, sources);
    makeFingerHint(strips, canvas);
    makeStatusBox(console);
}

void registerMixerScene(World& world) {
    world.scenes().add(kMixerSceneName, buildMixerScene);
}

}  // namespace stagehand
