// Start-up.
#include "app/navigation/load_scene_on_start.h"

#include "engine/core/world.h"

namespace stagehand {

void LoadSceneOnStart::onStart() {
    // A missing or refused microphone does not stop the start: the main menu loads in any case.
    world().loadScene("Main");
}

}  // namespace stagehand
