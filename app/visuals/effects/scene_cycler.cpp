// The switch; see scene_cycler.h.
#include "app/visuals/effects/scene_cycler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace stagehand {

void SceneCycler::onFrame() {
    currentSceneIndex = sceneIndex;
    const Input* input = Input::of(world());
    if (!input) return;
    const bool left = input->keyWentDown(Key::Left);
    const bool right = input->keyWentDown(Key::Right);
    // Both at once step back and forth: the shown scene is loaded again.
    if (left || right) switchBy((right ? 1 : 0) - (left ? 1 : 0));
}

void SceneCycler::switchBy(int delta) {
    currentSceneIndex = sceneIndex;
    sceneIndex += delta;
    log::info(std::to_string(sceneIndex), &object());
    const int count = static_cast<int>(scenes.size());
    if (count < 2) {
        log::warning("SceneCycler: needs a base and at least one scene to show, has " +
                         std::to_string(count),
                     &object());
        sceneIndex = currentSceneIndex;
        return;
    }
    sceneIndex = std::clamp(sceneIndex, 1, count - 1);

    SceneLoader& loader = world().scenes();
    // The loader keeps only scenes that have finished loading, so position 1 is loaded whenever
    // it exists.
    if (loader.loadedCount() >= 2 && currentSceneIndex >= 1 && currentSceneIndex < count) {
        if (int shown = buildIndexAt(currentSceneIndex); shown >= 0) loader.unloadAsync(shown);
    }
    if (int chosen = buildIndexAt(sceneIndex); chosen >= 0) loader.loadAdditiveAsync(chosen);
}

int SceneCycler::buildIndexAt(int i) const {
    const int index = world().scenes().catalog().indexOf(scenes[static_cast<std::size_t>(i)]);
    if (index < 0)
        log::warning("SceneCycler: scene \"" + scenes[static_cast<std::size_t>(i)] +
                         "\" is not in the build list",
                     &object());
    return index;
}

}  // namespace stagehand
