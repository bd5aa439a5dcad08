// The measuring analyzer screen ("RTA"): the shell's frame with the band graph, its axes, the
// status and cursor lines and two rows of controls, laid out in the safe area by anchors to its
// edges so it fits every screen shape. Main thread only.
#pragma once

#include "engine/core/scene.h"

namespace stagehand {

inline constexpr const char* kRtaSceneName = "RTA";

void buildRtaScene(Scene& scene);

}  // namespace stagehand
