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

// A round "?" button at the right of `parent` (a header) that opens the guide.
Button& makeGuideButton(SceneObject& parent, InfoGuide& guide, float size);

// The main menu's first-run guide: adds the guide to `canvas` (opened at the menu's first showing
// in a run) and a "?" button for it to `header`.
InfoGuide& addMainMenuGuide(SceneObject& canvas, SceneObject& header, float buttonSize);

}  // namespace stagehand
