// The frame every shell screen shares: a camera that clears to the dark background, an overlay
// canvas that fades in, the safe-area panel, and the state machine with its back-key rule.
// Main thread only; everything made belongs to the scene.
#pragma once

#include "engine/core/scene.h"

namespace stagehand {

class StateSelector;

struct ScreenFrame {
    SceneObject& canvas;
    SceneObject& safeArea;  // fitted to the display's safe area; build the screen inside it
    StateSelector& states;
};

ScreenFrame makeScreenFrame(Scene& scene, Vec2 referenceSize = {1080, 1920});

// A header along the top of `parent`: a back button that goes to the main menu and a title label
// that shows the navigation record's title. Returns the title label's object.
SceneObject& makeScreenHeader(SceneObject& parent, StateSelector& states, float height);

}  // namespace stagehand
