// Registering the shell's scenes and templates.
#include "engine/core/world.h"
#include "scenes/shell/shell_scenes.h"
#include "scenes/shell/shell_templates.h"

namespace stagehand {

void registerShellScenes(World& world) {
    world.scenes().add(kStartSceneName, buildStartScene);
    world.scenes().add("Main", buildMainMenu);
    world.scenes().add("text", buildTextScreen);
    registerShellTemplates(world);
}

}  // namespace stagehand
