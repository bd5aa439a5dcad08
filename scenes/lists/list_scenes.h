// The list screens: the glossary "list", the tips "TipsList" and the soundcheck checklist
// "Checklist", with the entry templates "ListItem" and "ChecklistItem" and the info panel
// template they use. Main thread only.
#pragma once

namespace stagehand {

class Scene;
class World;

void buildGlossaryScreen(Scene& scene);
void buildTipsScreen(Scene& scene);
void buildChecklistScreen(Scene& scene);

// Registers the three scenes and their templates.
void registerListScenes(World& world);

}  // namespace stagehand
