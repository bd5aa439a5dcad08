// Showing and opening search results. Main thread only.
#include "app/content/search_results.h"

#include "app/content/search_target.h"
#include "app/look/theme.h"
#include "engine/core/world.h"
#include "engine/ui/layout/linear_layout.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_system.h"

namespace stagehand {
namespace {

constexpr const char* kWaiting = "Type a word to search the lists and the guides";
constexpr float kRowTextSize = 38;

}  // namespace

void SearchResults::onStart() {
    _search = std::make_shared<const ReferenceSearch>();
    show("");
}

void SearchResults::onFrame() {
    if (_focusGiven) return;
    TextField* f = field.get();
    const UiRect* rect = f ? f->object().find<UiRect>() : nullptr;
    if (!rect || rect->width() <= 0) return;
    _focusGiven = true;
    const ScreenSpace space{UiSystem::screenSize(world()), nullptr};
    f->focus(fromTopLeft(screenBounds(*rect, space), space.size.y));
}

void SearchResults::show(const std::string& words) {
    SceneObject* rows = column.get();
    if (!rows || !_search) return;
    for (const auto& child : rows->children()) world().destroy(*child);
    const std::vector<SearchResult> results = _search->find(words, kLimit);
    for (const SearchResult& r : results) addRow(*rows, r);
    if (TextLabel* label = notice.get()) {
        label->object().setActive(results.empty());
        label->text = words.find_first_not_of(' ') == std::string::npos
                          ? kWaiting
                          : "Nothing holds \xE2\x80\x9C" + words + "\xE2\x80\x9D";
    }
}

void SearchResults::addRow(SceneObject& parent, const SearchResult& result) {
    UiImage& row = makePanel(parent, "Result", theme::kButton, UiLook::kCorner);
    auto& layout = row.object().add<VerticalLayout>();
    layout.padding = {30, 30, 20, 24};
    layout.spacing = 8;
    RichTextLabel& title =
        makeRichLabel(row.object(), "Result Title", "<b>" + result.title + "</b>", 40);
    title.color = theme::kText;
    RichTextLabel& snippet =
        makeRichLabel(row.object(), "Snippet",
                      result.before + theme::accented("<b>" + result.match + "</b>") + result.after,
                      kRowTextSize);
    snippet.color = theme::kDimText;

    Button& button = row.object().add<Button>();
    button.addPressAction([ref = Ref<SearchResults>(*this), target = result] {
        SearchResults* self = ref.get();
        StateSelector* s = self ? self->states.get() : nullptr;
        if (!s || !target.source) return;
        setSearchTarget(self->world(),
                        SearchTarget{target.source->url, target.heading, target.character});
        s->selectState(target.source->state);
    });
}

}  // namespace stagehand
