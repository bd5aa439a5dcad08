// The shell's scenes: the start-up scene "Start" (build index 0), the main menu "Main" and the
// text screen "text", with the templates they use. Main thread only.
#pragma once

namespace stagehand {

class Scene;
class World;

inline constexpr const char* kStartSceneName = "Start";

void buildStartScene(Scene& scene);
void buildMainMenu(Scene& scene);
void buildTextScreen(Scene& scene);
// The search across every reference text ("Search", registered by the scene list).
void buildSearchScreen(Scene& scene);

// Registers "Start", "Main" and the text screen of the reference table (in this order) and the
// shell's templates, and gives the UI builders the app's look.
void registerShellScenes(World& world);

}  // namespace stagehand
