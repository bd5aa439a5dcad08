// The frame every shell screen shares: a camera that clears to the dark background, an overlay
// canvas that fades in, the safe-area panel, and the state machine with its back-key rule.
// Main thread only; everything made belongs to the scene.
#pragma once

#include "engine/core/scene.h"

namespace stagehand {

class StateSelector;

struct ScreenFrame {
    SceneObject& canvas;
    // The screen's page, inside the display's safe area: build the screen on it. It fills the
    // safe area (so anchored content reflows) unless the screen asks for more height than the
    // area has, when it scrolls.
    SceneObject& safeArea;
    StateSelector& states;
};

// What a screen's page needs: the height its content takes (canvas units; 0: it reflows into
// any height), and the widest it should grow (0: any width; a column centred beyond).
struct ScreenPage {
    float minHeight = 0;
    float maxWidth = 0;
};

ScreenFrame makeScreenFrame(Scene& scene, Vec2 referenceSize = {1080, 1920}, ScreenPage page = {});

// A header along the top of `parent`: a back button that goes to the main menu and a title label
// that shows the navigation record's title. Returns the title label's object.
SceneObject& makeScreenHeader(SceneObject& parent, StateSelector& states, float height);

}  // namespace stagehand
