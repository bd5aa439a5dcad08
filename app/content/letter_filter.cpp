// The glossary's letter buttons.
#include "app/content/letter_filter.h"

#include <algorithm>

#include "app/content/list_order.h"
#include "app/look/theme.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/linear_layout.h"
#include "engine/ui/ui_builder.h"

namespace stagehand {

void LetterFilter::choose(const std::string& letter) {
    if (PopulateScrollList* l = list.get()) l->PopulateList(letter);
    for (std::size_t i = 0; i < letters.size(); ++i) {
        Button* b = letters[i].get();
        if (!b) continue;
        const bool chosen = letter == std::string(1, static_cast<char>('A' + i));
        if (UiImage* image = b->object().find<UiImage>())
            image->color = chosen ? theme::kAccent : theme::kButton;
    }
}

void LetterFilter::onStart() {
    PopulateScrollList* l = list.get();
    if (!l) return;
    const std::vector<std::string> headings = l->headings();
    for (std::size_t i = 1; i < letters.size(); ++i) {  // "All" always has entries
        Button* b = letters[i].get();
        if (!b) continue;
        const std::string letter(1, static_cast<char>('A' + i));
        b->interactable = std::any_of(headings.begin(), headings.end(), [&](const std::string& h) {
            return passesListFilter(h, letter);
        });
        if (TextLabel* caption = b->object().findInChildren<TextLabel>();
            caption && !b->interactable)
            caption->color = theme::kDimText;
    }
}

LetterFilter& makeLetterButtons(SceneObject& parent, PopulateScrollList& list, int perRow,
                                float buttonSize, float spacing) {
    auto& column = parent.add<VerticalLayout>();
    column.spacing = spacing;
    LetterFilter& filter = parent.add<LetterFilter>();
    filter.list = &list;
    SceneObject* row = nullptr;
    for (char c = 'A'; c <= 'Z'; ++c) {
        const int index = c - 'A';
        if (index % perRow == 0) {
            row = &makeUiObject(parent, "Letters " + std::to_string(index / perRow + 1));
            auto& across = row->add<HorizontalLayout>();
            across.spacing = spacing;
            across.expandChildrenWidth = false;
            row->add<LayoutSize>().preferredHeight = buttonSize;
        }
        const std::string letter(1, c);
        const std::string caption = c == 'A' ? "All" : letter;
        Button& b = makeButton(*row, "Letter " + letter, caption,
                               [ref = Ref<LetterFilter>(filter), letter] {
                                   if (LetterFilter* f = ref.get()) f->choose(letter);
                               });
        b.object().find<LayoutSize>()->preferredWidth = buttonSize;
        b.object().find<LayoutSize>()->minHeight = buttonSize;
        b.object().find<LayoutSize>()->preferredHeight = buttonSize;
        filter.letters.emplace_back(&b);
    }
    return filter;
}

}  // namespace stagehand
