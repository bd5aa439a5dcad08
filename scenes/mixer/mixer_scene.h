// The mixer trainer's scene "Mixer": a landscape console with three channel strips in a
// horizontally scrolling view (one per stem of the recording), the master section with the output
// meters and the transport, the shared status box of the knobs, help buttons and the finger hint.
// Main thread only; everything made belongs to the scene.
#pragma once

namespace stagehand {

class Scene;
class World;

inline constexpr const char* kMixerSceneName = "Mixer";

void buildMixerScene(Scene& scene);
// Adds "Mixer" to the world's scenes.
void registerMixerScene(World& world);

}  // namespace stagehand
