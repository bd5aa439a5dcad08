// The real-time analyzer screen "FFT": a base scene (the microphone through the level meter, its
// reading at the top, the spectrum source and filter, the style cycler with its buttons and
// swipe, the sensitivity and reference controls, help and Back) and its styles, each a scene of
// its own loaded above the base and reading the base's filter. Main thread only.
#pragma once

#include <array>

namespace stagehand {

class World;

inline constexpr const char* kAnalyzerSceneName = "FFT";
// The styles in the order the cycler shows them.
inline constexpr std::array<const char*, 6> kAnalyzerStyleNames{
    "FFTRibbon", "FFTColumns", "FFTRing", "FFTBars", "FFTSparks", "FFTStage"};

// Registers the base and its styles in the build list.
void registerAnalyzerScenes(World& world);

}  // namespace stagehand
