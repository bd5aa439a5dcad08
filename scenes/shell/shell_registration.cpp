// Registering the shell's scenes and templates.
#include "app/look/theme.h"
#include "engine/core/world.h"
#include "scenes/shell/shell_scenes.h"
#include "scenes/shell/shell_templates.h"

namespace stagehand {

void registerShellScenes(World& world) {
    useUiLook(theme::uiLook());  // every screen the app builds takes its look
    world.scenes().add(kStartSceneName, buildStartScene);
    world.scenes().add("Main", buildMainMenu);
    world.scenes().add("text", buildTextScreen);
    registerShellTemplates(world);
}

}  // namespace stagehand
