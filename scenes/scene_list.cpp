// The app's scene list. Main thread only.
#include "scenes/scene_list.h"

#include "engine/core/world.h"
#include "scenes/analyzer/analyzer_scenes.h"
#include "scenes/analyzer_demo/analyzer_demo_scene.h"
#include "scenes/demo/demo_scene.h"
#include "scenes/feedback/feedback_scene.h"
#include "scenes/lists/list_scenes.h"
#include "scenes/meter/meter_scene.h"
#include "scenes/mixer/mixer_scene.h"
#include "scenes/remote/remote_scene.h"
#include "scenes/rta/rta_scene.h"
#include "scenes/shell/shell_scenes.h"
#include "scenes/sound_character/sound_character_scene.h"
#include "scenes/system/system_scene.h"
#include "scenes/visuals_demo/visuals_demo_scene.h"

namespace stagehand {

void registerScenes(World& world) {
    registerShellScenes(world);  // the start-up scene first: build index 0
    registerMixerScene(world);
    world.scenes().add(kDemoSceneName, buildDemoScene);
    registerListScenes(world);
    world.scenes().add(kAnalyzerDemoSceneName, buildAnalyzerDemoScene);
    world.scenes().add(kVisualsDemoSceneName, buildVisualsDemoScene);
    world.scenes().add(kSoundCharacterSceneName, buildSoundCharacterScene);
    registerAnalyzerScenes(world);
    world.scenes().add("Search", buildSearchScreen);
    world.scenes().add(kSoundLevelMeterSceneName, buildSoundLevelMeterScene);
    world.scenes().add(kRemoteMetersSceneName, buildRemoteMetersScene);
    world.scenes().add(kRtaSceneName, buildRtaScene);
    world.scenes().add(kSystemSceneName, buildSystemScene);
    world.scenes().add(kFeedbackSceneName, buildFeedbackScene);
    world.scenes().add(kRingOutSceneName, buildRingOutScene);
}

const char* firstSceneName() {
    return kStartSceneName;
}

}  // namespace stagehand
