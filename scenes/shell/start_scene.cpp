// The start-up scene: a dark screen that hands over to the main menu at once.
#include "app/look/theme.h"
#include "app/navigation/load_scene_on_start.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "scenes/shell/shell_scenes.h"

namespace stagehand {

void buildStartScene(Scene& scene) {
    SceneObject& cameraObject = scene.createRoot("Main Camera");
    Camera& camera = cameraObject.add<Camera>();
    camera.isMain = true;
    camera.clearColor = theme::kBackground;
    scene.createRoot("Start-up").add<LoadSceneOnStart>();
}

}  // namespace stagehand
