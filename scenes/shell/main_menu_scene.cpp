// The main menu: every tool and reference screen, the help texts, and the book's page.
#include "app/common/app_session.h"
#include "app/common/reference_screens.h"
#include "app/look/theme.h"
#include "app/navigation/fps.h"
#include "app/navigation/screen_setup.h"
#include "app/navigation/state_selector.h"
#include "app/navigation/stored_settings.h"
#include "engine/core/scene.h"
#include "engine/input/gestures/gesture_facility.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/ui_builder.h"
#include "scenes/frame/screen_frame.h"
#include "scenes/lists/info_box_template.h"
#include "scenes/shell/shell_scenes.h"

namespace stagehand {
namespace {

struct MenuEntry {
    const char* label;
    const char* state;
};

constexpr MenuEntry kTools[] = {
    {"Analyzer", "FFT"},
    {"Feedback Finder", "FeedbackFinder"},
    {"Mixer", "Mixer"},
    {"Remote Meters", "RemoteMeters"},
    {"Sound Character", "SoundCharacter"},
    {"Sound Level Meter", "SoundLevelMeter"},
    {"Spectrum Analyzer", "RTA"},
    {"System Measurement", "System"},
};

constexpr MenuEntry kHelp[] = {
    {"Tips for Frequency Analysis", "FFTHelp"}, {"Tips for Mixing", "MixerHelp"},
    {"Tips for Vocals", "VocalHelp"},           {"Tips for Drums & Percussion", "DrumHelp"},
    {"Tips for Piano & Guitar", "PianoHelp"},
};

void section(SceneObject& list, const char* name) {
    TextLabel& label = makeLabel(list, std::string(name) + " Section", name, theme::kSectionSize);
    label.color = theme::kAccent;
    label.bold = true;
    label.alignment = TextAlignment::BottomLeft;
    label.object().add<LayoutSize>().preferredHeight = 90;
}

void entry(SceneObject& list, const MenuEntry& e, StateSelector& states, Color color) {
    Button& b = makeButton(list, e.label, e.label,
                           [ref = Ref<StateSelector>(states), state = std::string(e.state)] {
                               if (StateSelector* s = ref.get()) s->selectState(state);
                           });
    b.object().find<UiImage>()->color = color;
}

template <std::size_t N>
void entries(SceneObject& list, const MenuEntry (&items)[N], StateSelector& states, Color color) {
    for (const MenuEntry& e : items) entry(list, e, states, color);
}

}  // namespace

void buildMainMenu(Scene& scene) {
    ScreenFrame frame = makeScreenFrame(scene);
    SceneObject& canvas = frame.canvas;
    canvas.add<SetOrientationPortrait>();
    canvas.add<StartUsageStatistics>();
    BuyBook& book = canvas.add<BuyBook>();

    SceneObject& gestures = scene.createRoot("Gestures");
    gestures.add<GestureFacility>();
    canvas.add<DontDestroyGestures>().gestureFacility = &gestures;

    SceneObject& safe = frame.safeArea;
    RichTextLabel& title = makeRichLabel(safe, "Title", "<b>Stagehand</b>", theme::kTitleSize);
    title.color = theme::kText;
    title.alignment = TextAlignment::Top;
    title.object().find<UiRect>()->place({0.5f, 1}, {0.5f, 1}, {0, -50}, {1000, 110});
    TextLabel& subtitle = makeLabel(safe, "Subtitle", "The live-sound companion", 42);
    subtitle.color = theme::kDimText;
    subtitle.alignment = TextAlignment::Top;
    subtitle.object().find<UiRect>()->place({0.5f, 1}, {0.5f, 1}, {0, -165}, {1000, 60});

    SceneObject& listArea = makeUiObject(safe, "Menu");
    UiRect& area = *listArea.find<UiRect>();
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 1};
    area.size = {-80, -330};
    area.position = {0, -135};
    ScrollList list = makeScrollList(listArea, "Menu List", 22);

    section(list.content, "Tools");
    entries(list.content, kTools, frame.states, theme::kButton);
    section(list.content, "Reference");
    entry(list.content, {"Search", "Search"}, frame.states, theme::kButton);
    for (const ReferenceScreen& screen : referenceScreens())
        entry(list.content, {screen.name, screen.state}, frame.states, theme::kButton);
    section(list.content, "Help");
    entries(list.content, kHelp, frame.states, theme::kHelpButton);
    // The book's page only where an address is configured: no button that leads nowhere.
    if (!bookPageAddress().empty()) {
        section(list.content, "The book");
        Button& bookButton =
            makeButton(list.content, "Book", "The book's web page", [ref = Ref<BuyBook>(book)] {
                if (BuyBook* b = ref.get()) b->Buy();
            });
        bookButton.object().find<UiImage>()->color = theme::kHelpButton;
    }

    // A debugging aid, off unless asked for.
    if (AppSession::of(scene.world()).showFrameRate) {
        TextLabel& fps = makeLabel(safe, "FPS", "", 28);
        fps.color = theme::kDimText;
        fps.alignment = TextAlignment::BottomRight;
        fps.object().find<UiRect>()->place({1, 0}, {1, 0}, {-24, 16}, {300, 40});
        canvas.add<FPS>().fpsText = &fps;
    }
    // A short guide to the app behind the "?" button (it does not open by itself).
    addMainMenuGuide(canvas, safe, false);
}

}  // namespace stagehand
