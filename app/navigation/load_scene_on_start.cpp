// Start-up.
#include "app/navigation/load_scene_on_start.h"

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace stagehand {

void LoadSceneOnStart::onStart() {
    // A missing or refused microphone does not stop the start: the main menu loads in any case.
    if (AudioSystem* audio = world().service<AudioSystem>()) {
        audio->microphone().start("", true, 1, 44100);
        audio->microphone().end("");
    }
    world().scenes().load("Main");
}

}  // namespace stagehand
