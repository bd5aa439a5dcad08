// Placing a list screen's search field. Main thread only.
#include "scenes/lists/list_search_field.h"

#include "app/content/open_at_search_target.h"
#include "engine/ui/label.h"

namespace stagehand {
namespace {

constexpr float kFieldHeight = kListSearchRowHeight - 20;

// The notice for a fill that built nothing: which words found nothing, if any.
std::string noticeFor(const std::string& words) {
    if (words.empty()) return "No entries";
    return "No entries hold \xE2\x80\x9C" + words + "\xE2\x80\x9D";
}

}  // namespace

TextField& addListSearchField(SceneObject& parent, PopulateScrollList& list,
                              const ScrollList& scroll, float top, float margin) {
    TextField& field =
        makeTextField(parent, "Search", "Search",
                      [ref = Ref<PopulateScrollList>(list)](const std::string& words) {
                          PopulateScrollList* filler = ref.get();
                          if (!filler) return;
                          filler->search(words);
                          SceneObject* notice = filler->emptyNotice.get();
                          if (TextLabel* label = notice ? notice->find<TextLabel>() : nullptr)
                              label->text = noticeFor(words);
                      });
    UiRect& r = *field.object().find<UiRect>();
    r.anchorMin = {0, 1};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 1};
    r.position = {0, -top};
    r.size = {-2 * margin, kFieldHeight};

    OpenEntryAtSearchTarget& opener = parent.add<OpenEntryAtSearchTarget>();
    opener.list = &list;
    opener.view = &scroll.view;
    return field;
}

}  // namespace stagehand
