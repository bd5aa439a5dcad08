// The app's scene list. Main thread only.
#include "scenes/scene_list.h"

#include "engine/core/world.h"
#include "scenes/demo/demo_scene.h"

namespace stagehand {

void registerScenes(World& world) {
    world.scenes().add(kDemoSceneName, buildDemoScene);
}

const char* firstSceneName() {
    return kDemoSceneName;
}

}  // namespace stagehand
