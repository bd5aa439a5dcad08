// The list screens of the reference table (the glossary "list", the tips "TipsList", the
// soundcheck checklist "Checklist"), with the entry templates "ListItem" and "ChecklistItem" and
// the info panel template they use. Main thread only.
#pragma once

namespace stagehand {

class Scene;
class World;

struct ReferenceScreen;

// The list screen of a row of the reference table.
void buildListScreen(Scene& scene, const ReferenceScreen& row);

// Registers the scenes of the table's lists (for the app's table: "list", "TipsList",
// "Checklist") and their templates.
void registerListScenes(World& world);

}  // namespace stagehand
