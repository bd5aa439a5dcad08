// The results of the search screen: for the words typed, one row per result (the screen's name,
// the entry's heading, a snippet with the match marked) under the results column, or a notice
// when there are none; a tap on a row opens the entry or the page at the match. The field has
// the focus from the screen's first laid-out frame, so typing can start at once. Main thread
// only; the rows belong to the column, the search's texts are shared by copies of the component.
#pragma once

#include <memory>
#include <string>

#include "app/content/reference_search.h"
#include "app/navigation/state_selector.h"
#include "engine/core/component.h"
#include "engine/ui/label.h"
#include "engine/ui/widgets/text_field.h"

namespace stagehand {

class SearchResults : public Component {
    STAGEHAND_COMPONENT(SearchResults)

  public:
    static constexpr std::size_t kLimit = 60;

    Ref<SceneObject> column;  // the scroll view's content node
    Ref<TextLabel> notice;    // says why no row shows
    Ref<TextField> field;
    Ref<StateSelector> states;

    // Reads the reference texts.
    void onStart() override;
    // Gives the field the focus once it is laid out.
    void onFrame() override;
    // Rows for these words, in place of the rows before.
    void show(const std::string& words);

  private:
    void addRow(SceneObject& parent, const SearchResult& result);

    std::shared_ptr<const ReferenceSearch> _search;
    bool _focusGiven = false;
};

}  // namespace stagehand
