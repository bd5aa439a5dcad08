// The search field of a list screen: typing narrows the list to the entries whose heading or
// text holds the words (letter case and accents aside), on top of the letter filter, and the
// panel's notice says when nothing holds them. A list opened from a search result starts at
// that entry. Main thread only; everything made belongs to the screen.
#pragma once

#include "app/content/populate_scroll_list.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/widgets/text_field.h"

namespace stagehand {

// The height the field takes with the gap below it, in canvas units.
inline constexpr float kListSearchRowHeight = 140;

// The field across `parent` (margins `margin`), `top` canvas units below its top edge, filtering
// `list`; `scroll` is the list's view, which a search result scrolls.
TextField& addListSearchField(SceneObject& parent, PopulateScrollList& list,
                              const ScrollList& scroll, float top, float margin);

}  // namespace stagehand
