// The entry templates of the list screens: "ListItem" (a heading that opens to its text) and
// "ChecklistItem" (the same with a tick box on the heading). Main thread only; the templates
// live in the world's template library.
#pragma once

namespace stagehand {

class SceneObject;
class World;

inline constexpr const char* kListItemTemplate = "ListItem";
inline constexpr const char* kChecklistItemTemplate = "ChecklistItem";

void buildListItem(SceneObject& root);
void buildChecklistItem(SceneObject& root);

void registerListTemplates(World& world);

}  // namespace stagehand
