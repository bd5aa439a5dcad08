// The physical part of the analyzer demo: a floor above the bars with a few bodies on it, shaken
// by the 1 kHz band through force drivers (a push in each body's own up axis and a turn, so a
// steady tone keeps them tumbling and bouncing), and sparks from the floor for the same band.
// Main thread only.
#pragma once

namespace stagehand {

class SceneObject;

inline constexpr const char* kBouncingBodiesName = "Bouncing Bodies";

// Adds the floor, the walls that keep the bodies in view, the bodies and the sparks under the
// analyzer object (whose spectrum filter their level finds).
void addBouncingBodies(SceneObject& analyzer);

}  // namespace stagehand
