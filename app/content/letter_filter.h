// The glossary's row of letter buttons: a tap on a letter fills the list again with that capital
// letter as its filter and marks the letter chosen. The filter "A" shows every entry, so its
// button reads "All"; letters that no heading holds are greyed out. Main thread only; the buttons
// belong to the screen.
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
    // Greys out the letters that would leave the list empty.
    void onStart() override;
};

// The 26 letter buttons in rows of `perRow` under `parent` (square, `buttonSize` across and
// `spacing` apart), with the filter that serves them.
LetterFilter& makeLetterButtons(SceneObject& parent, PopulateScrollList& list, int perRow,
                                float buttonSize = 100, float spacing = 12);

}  // namespace stagehand
