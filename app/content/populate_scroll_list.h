// The component of a list screen: reads the JSON list named by the navigation record, sorts it
// by heading when asked, and builds one entry per frame from the entry template of the list's
// kind under the scroll view's content node. Controls of the screen (the letter buttons) narrow
// the list with a filter. Main thread only; the entries are children of the content node and
// belong to it, the templates to the world's template library.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/content/list_item.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

class PopulateScrollList : public Component {
    STAGEHAND_COMPONENT(PopulateScrollList)

  public:
    Ref<const SceneObject> listItemPrefab;       // entry template for lists of kind "list"
    Ref<const SceneObject> checkListItemPrefab;  // entry template for lists of kind "checklist"
    Ref<UiRect> contentPanel;                    // the scroll view's content node
    bool sort = true;                            // whether entries are sorted by heading
    Ref<SceneObject> emptyNotice;  // shown while a finished fill has built no entry; optional

    Ref<SceneObject> newAi;                 // the entry created last
    std::optional<std::string> lastFilter;  // the filter of the last fill
    std::optional<std::string> s;           // the JSON text, read on the first fill
    // Words an entry's heading or text must hold besides the filter (letter case and accents
    // aside); empty: none.
    std::string searchText;

    // Removes design-time sample entries and fills the list with no filter.
    void onStart() override;

    // Clears and refills the list: the empty filter and "A" show every entry, any other filter
    // the entries whose heading contains it. The same non-empty filter twice rebuilds nothing.
    void PopulateList(const std::string& filter);
    // Refills the list for the last filter and these search words (nothing when they are the
    // same as before).
    void search(const std::string& words);
    // Destroys every child of the content node (at the end of the frame).
    void ClearList();
    // The whole text of a resource, or "" and a log line ("<why>Error Reading: <url>").
    std::string LoadText(std::string_view filespec);

    // Whether a fill is still building entries.
    bool filling() const;
    // The headings of every entry of the list's resource (none when it cannot be read).
    std::vector<std::string> headings();

  private:
    // Clears the list and starts a fill for the filter.
    void refill(const std::string& filter);
    // The fill: parses and sorts at once, then builds one entry per frame.
    Routine _PopulateList(std::string filter);
    // The template for the list's kind, or null (with a log line) when there is none.
    const SceneObject* entryTemplate() const;
    // Builds the entry of one record; false when the template cannot be used.
    bool addEntry(const SceneObject& prefab, const ListItem& record);

    RoutineId _fill = 0;
};

}  // namespace stagehand
