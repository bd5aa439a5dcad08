// The scenes of the app in build-list order; the first is the one the app opens with. Main
// thread only.
#pragma once

namespace stagehand {

class World;

// Adds every scene (and the templates they use) to the world's catalogues.
void registerScenes(World& world);
// The name of the scene the app starts in.
const char* firstSceneName();

}  // namespace stagehand
