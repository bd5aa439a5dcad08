// The info panel template "InfoPrefabs/InfoBox" (a title, a text and previous, next and close
// buttons over a dimmed screen), the guides shown in it, and a button that opens a guide.
// Main thread only; the template lives in the world's template library.
#pragma once

#include <vector>

#include "app/content/info_guide.h"
#include "engine/ui/widgets/button.h"

namespace stagehand {

class World;

void buildInfoBoxTemplate(SceneObject& root);
void registerInfoBoxTemplate(World& world);

// How to read the glossary: opening terms, the letters, zooming.
std::vector<InfoPage> glossaryGuidePages();
// A first look at the app for the main menu: the tools, the reference screens, going back.
std::vector<InfoPage> mainMenuGuidePages();

// A round "?" button that opens the guide, `size` units across, with its right edge `inset` units
// in from `parent`'s right and its middle at height fraction `height` of `parent`.
Button& makeGuideButton(SceneObject& parent, InfoGuide& guide, float size, float height = 0.5f,
                        Vec2 inset = {24, 0});

// The main menu's guide: adds it to `canvas` and its "?" button to the top-right corner of
// `buttonParent`. With openAtFirstShowing the guide opens the first time the menu shows in a run
// (it then covers the menu until closed, so scripts must tap "Close" first).
InfoGuide& addMainMenuGuide(SceneObject& canvas, SceneObject& buttonParent,
                            bool openAtFirstShowing);

}  // namespace stagehand
