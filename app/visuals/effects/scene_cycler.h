// Switches between scenes of its own list with the arrow keys (left: previous, right: next) or
// through next()/previous() (on-screen buttons, swipes). Position 0 of `scenes` is the base,
// which stays loaded; the others are shown one at a time above it. A switch logs the new index
// before it is clamped to [1, count - 1], unloads the scene shown before (when the base and one
// more are loaded) and loads the chosen one on top, both asynchronously; it does not wait for
// them. Names are build-list names; the list is the cycler's own, so the app's build list can
// start with any scene. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace stagehand {

class SceneCycler : public Component {
    STAGEHAND_COMPONENT(SceneCycler)

  public:
    // The scenes cycled through, by name; index 0 is the base.
    std::vector<std::string> scenes;
    // Index in `scenes` of the scene to show.
    int sceneIndex = 1;

    // ---- State ----
    // The scene shown before the last switch.
    int currentSceneIndex = 1;

    void next() { switchBy(+1); }
    void previous() { switchBy(-1); }

    void onFrame() override;

  private:
    // One switch: remember the shown scene, step, log, clamp, unload it and load the new one.
    void switchBy(int delta);
    // The build index of scenes[i], or -1 (logged) when it is not in the build list.
    int buildIndexAt(int i) const;
};

}  // namespace stagehand
