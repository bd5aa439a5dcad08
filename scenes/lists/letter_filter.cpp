// The glossary's letter buttons.
#include "scenes/lists/letter_filter.h"

#include "app/look/theme.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/linear_layout.h"
#include "engine/ui/ui_builder.h"

namespace stagehand {

void LetterFilter::choose(const std::string& letter) {
    if (PopulateScrollList* l = list.get()) l->PopulateList(letter);
    for (const Ref<Button>& b : letters) {
        if (!b) continue;
        const TextLabel* caption = b->object().findInChildren<TextLabel>();
        const bool chosen = caption && caption->text == letter;
        if (UiImage* image = b->object().find<UiImage>())
            image->color = chosen ? theme::kAccent : theme::kButton;
    }
}

LetterFilter& makeLetterButtons(SceneObject& parent, PopulateScrollList& list, int perRow) {
    auto& column = parent.add<VerticalLayout>();
    column.spacing = 12;
    LetterFilter& filter = parent.add<LetterFilter>();
    filter.list = &list;
    SceneObject* row = nullptr;
    for (char c = 'A'; c <= 'Z'; ++c) {
        const int index = c - 'A';
        if (index % perRow == 0) {
            row = &makeUiObject(parent, "Letters " + std::to_string(index / perRow + 1));
            auto& across = row->add<HorizontalLayout>();
            across.spacing = 12;
            across.expandChildrenWidth = false;
            row->add<LayoutSize>().preferredHeight = 100;
        }
        const std::string letter(1, c);
        Button& b =
            makeButton(*row, "Letter " + letter, letter, [ref = Ref<LetterFilter>(filter), letter] {
                if (LetterFilter* f = ref.get()) f->choose(letter);
            });
        b.object().find<LayoutSize>()->preferredWidth = 104;
        b.object().find<LayoutSize>()->minHeight = 100;
        b.object().find<LayoutSize>()->preferredHeight = 100;
        filter.letters.emplace_back(&b);
    }
    return filter;
}

}  // namespace stagehand
