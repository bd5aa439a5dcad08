// The shell's template objects: "Message Box", "MessageBoxPrefabs/MessageBoxWideX", "Menu Box"
// and "ProgressPrefabs/ProgressCircle". Main thread only.
#pragma once

namespace stagehand {

class World;

void registerShellTemplates(World& world);

}  // namespace stagehand
