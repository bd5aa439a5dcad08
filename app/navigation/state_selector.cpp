// The state table and the back-key rule.
#include "app/navigation/state_selector.h"

#include "app/common/load_file.h"
#include "app/common/reference_screens.h"
#include "app/common/settings.h"
#include "app/dialogs/message_box.h"
#include "app/look/theme.h"
#include "engine/core/world.h"
#include "engine/input/gestures/gesture_facility.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/platform/usage_log.h"
#include "engine/platform/web_address.h"

namespace stagehand {
namespace {

struct HelpRow {
    const char* state;
    const char* path;
    const char* title;
    const char* stateAfter;
};

constexpr HelpRow kHelps[] = {
    {"FFTHelp", "TEXT/FFTHelp", "Tips for Frequency Analysis", "FFT"},
    {"MixerHelp", "TEXT/MixerHelp", "Tips for Mixing", "Mixer"},
    {"VocalHelp", "TEXT/VocalHelp", "Tips for Vocals", "Mixer"},
    {"DrumHelp", "TEXT/DrumHelp", "Tips for Drums & Percussion", "Mixer"},
    {"PianoHelp", "TEXT/GuitarHelp", "Tips for Piano & Guitar", "Mixer"},
};

void removeGestures(World& world) {
    if (GestureFacility* g = GestureFacility::find(world)) g->removeAll();
}

}  // namespace

void StateSelector::onStart() {
    world().clock().targetFrameRate = 60;
}

void StateSelector::onFrame() {
    const Input* input = Input::of(world());
    if (!input || !input->keyWentDown(kBackKey)) return;
    const auto& state = Settings::currentState;
    if (!state || state->empty() || *state == "Main") {
        world().quit(0);
    } else {
        selectState("Main");
    }
}

void StateSelector::selectState(const std::string& state) {
    Settings::currentState = state;
    Settings::interactable = true;
    Settings::isOn = false;
    Settings::stateType = state;
    Settings::sort = true;
    _showProgress = false;

    const Platform* platform = Platform::of(world());
    if (!platform || !platform->isDesktop()) platform::UsageLog::instance().recordScreenView(state);

    if (state.find("Help") == std::string::npos) removeGestures(world());
    MessageBox::PrefabResourceName = "MessageBoxPrefabs/MessageBoxWideX";

    // A name in neither table keeps stateType = state: it loads the scene of that name, which is
    // also what the tools ("Main", "FFT", "Mixer", "SoundCharacter") do.
    if (const ReferenceScreen* screen = referenceScreenForState(state)) {
        Settings::stateType = screen->scene;
        Settings::url = screen->url;
        Settings::title = screen->title;
        if (const char* listType = listTypeOf(screen->kind)) Settings::listType = listType;
        if (screen->kind == ReferenceKind::Checklist) Settings::sort = false;
        _showProgress = screen->loadBehindProgress;
    }
    for (const HelpRow& row : kHelps) {
        if (state != row.state) continue;
        showHelp(row.path, row.title, row.stateAfter);
    }
    if (Settings::stateType && !Settings::stateType->empty()) {
        removeGestures(world());
        startRoutine(LoadAsync(*Settings::stateType));
    }
}

void StateSelector::showHelp(const char* path, const char* title, const char* stateAfter) {
    Settings::stateType = "";
    const std::string message = LoadFile().text(path);
    MessageBox::Show(world(), message, theme::accented(title), nullptr, MessageBoxButtons::OK);
    Settings::currentState = stateAfter;
}

void StateSelector::LoadURL(const std::string& url) {
    platform::openWebAddress(url);
}

Routine StateSelector::LoadAsync(std::string levelName) {
    if (!_showProgress) {
        world().scenes().load(levelName);
        co_return;
    }
    Ref<SceneObject> ring = world().templates().spawn(kProgressRingTemplate);
    std::shared_ptr<SceneOperation> operation = world().scenes().loadAsync(levelName);
    if (!operation) {
        // No such scene: the app stays where it is, so the ring must not spin on forever.
        if (SceneObject* r = ring.get()) world().destroy(*r);
        co_return;
    }
    while (!operation->done()) co_await nextFrame();
}

}  // namespace stagehand
