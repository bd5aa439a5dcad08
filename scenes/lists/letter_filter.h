// The glossary's row of letter buttons: a tap on a letter fills the list again with that capital
// letter as its filter ("A" shows every entry) and marks the letter chosen. Main thread only;
// the buttons belong to the screen.
#pragma once

#include <string>
#include <vector>

#include "app/content/populate_scroll_list.h"
#include "engine/core/component.h"
#include "engine/ui/widgets/button.h"

namespace stagehand {

class LetterFilter : public Component {
    STAGEHAND_COMPONENT(LetterFilter)

  public:
    Ref<PopulateScrollList> list;
    std::vector<Ref<Button>> letters;  // "A" to "Z", in order

    void choose(const std::string& letter);
};

// The 26 letter buttons in rows of `perRow` under `parent`, with the filter that serves them.
LetterFilter& makeLetterButtons(SceneObject& parent, PopulateScrollList& list, int perRow);

}  // namespace stagehand
