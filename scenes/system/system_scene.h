// The system measurement screen ("System"): the shell's frame with the generator's controls, the
// three views (transfer function, impulse response with the decay figures, delay finder) and
// Export. Main thread only.
#pragma once

namespace stagehand {

class Scene;

inline constexpr const char* kSystemSceneName = "System";

void buildSystemScene(Scene& scene);

}  // namespace stagehand
