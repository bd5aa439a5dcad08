// Registering the shell's scenes and templates.
#include "app/common/reference_screens.h"
#include "app/look/theme.h"
#include "engine/core/world.h"
#include "scenes/shell/shell_scenes.h"
#include "scenes/shell/shell_templates.h"

namespace stagehand {

void registerShellScenes(World& world) {
    useUiLook(theme::uiLook());  // every screen the app builds takes its look
    world.scenes().add(kStartSceneName, buildStartScene);
    world.scenes().add("Main", buildMainMenu);
    // The text screen of the reference table's pages ("text").
    for (const ReferenceScreen& row : referenceScreens())
        if (row.kind == ReferenceKind::Page && world.scenes().catalog().indexOf(row.scene) < 0)
            world.scenes().add(row.scene, buildTextScreen);
    registerShellTemplates(world);
}

}  // namespace stagehand
