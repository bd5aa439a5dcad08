// The real-time analyzer screen "FFT": a base scene (the microphone through the level meter, its
// reading at the top, the spectrum source and filter, the style cycler with its buttons and
// swipe, the sensitivity and reference controls, help and Back) and its styles, each a scene of
// its own loaded above the base and reading the base's filter. Main thread only.
#pragma once

#include <array>

namespace stagehand {

class Scene;
class World;

inline constexpr const char* kAnalyzerSceneName = "FFT";

// One style: its scene's name and the function that builds it.
struct AnalyzerStyleScene {
    const char* name;
    void (*build)(Scene&);
};
// The styles in the order the cycler shows them; the build list, the cycler and the tests take
// them from here.
extern const std::array<AnalyzerStyleScene, 6> kAnalyzerStyles;

// Registers the base and its styles in the build list.
void registerAnalyzerScenes(World& world);

}  // namespace stagehand
