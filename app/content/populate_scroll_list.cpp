// Filling a list screen from its JSON resource. Main thread only.
#include "app/content/populate_scroll_list.h"

#include <algorithm>
#include <vector>

#include "app/common/settings.h"
#include "app/content/accordian_item_vo.h"
#include "app/content/list_order.h"
#include "app/content/list_reader.h"
#include "app/content/text_search.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/ui/widgets/accordion.h"

namespace stagehand {
namespace {

// The sample entries a screen may hold for its design; the templates are not in the scene.
constexpr const char* kSampleEntryNames[] = {"ListItem", "ChecklistItem"};

std::string listUrl() {
    return Settings::url.value_or("");
}

}  // namespace

void PopulateScrollList::onStart() {
    for (const char* name : kSampleEntryNames)
        if (SceneObject* sample = world().findObject(name)) world().destroy(*sample);
    PopulateList("");
}

void PopulateScrollList::PopulateList(const std::string& filter) {
    if (!filter.empty() && lastFilter == filter) return;
    lastFilter = filter;
    refill(filter);
}

void PopulateScrollList::search(const std::string& words) {
    if (words == searchText) return;
    searchText = words;
    refill(lastFilter.value_or(""));
}

void PopulateScrollList::refill(const std::string& filter) {
    ClearList();
    if (SceneObject* notice = emptyNotice.get()) notice->setActive(false);
    if (!s || s->empty()) s = LoadText(listUrl());
    if (s->empty()) return;
    if (_fill) stopRoutine(_fill);
    _fill = startRoutine(_PopulateList(filter));
}

void PopulateScrollList::ClearList() {
    UiRect* panel = contentPanel.get();
    if (!panel) return;
    for (const auto& child : panel->object().children()) world().destroy(*child);
}

std::string PopulateScrollList::LoadText(std::string_view filespec) {
    TextResource r = resources::readText(filespec);
    if (!r.ok()) {
        log::info(r.error + "Error Reading: " + listUrl());
        return {};
    }
    return std::move(r.text);
}

bool PopulateScrollList::filling() const {
    return _fill && world().routines().running(_fill);
}

Routine PopulateScrollList::_PopulateList(std::string filter) {
    ListReadResult list = readListItems(s.value_or(""));
    if (!list.ok()) {
        log::warning(list.error + "Error Reading: " + listUrl());
        co_return;
    }
    if (sort) {
        std::sort(list.items.begin(), list.items.end(), [](const ListItem& a, const ListItem& b) {
            return CompareListElements(a, b) < 0;
        });
    }
    const SearchableText search(searchText);
    co_await nextFrame();
    bool built = false;
    for (const ListItem& record : list.items) {
        co_await nextFrame();
        if (!passesListFilter(record.heading, filter)) continue;
        if (!listItemMatches(record, search)) continue;
        const SceneObject* prefab = entryTemplate();
        if (!prefab || !addEntry(*prefab, record)) co_return;
        built = true;
    }
    if (SceneObject* notice = emptyNotice.get()) notice->setActive(!built);
}

std::vector<std::string> PopulateScrollList::headings() {
    if (!s || s->empty()) s = LoadText(listUrl());
    std::vector<std::string> headings;
    for (ListItem& item : readListItems(*s).items) headings.push_back(std::move(item.heading));
    return headings;
}

const SceneObject* PopulateScrollList::entryTemplate() const {
    const std::string kind = Settings::listType.value_or("");
    const SceneObject* prefab = kind == "list"        ? listItemPrefab.get()
                                : kind == "checklist" ? checkListItemPrefab.get()
                                                      : nullptr;
    if (!prefab)
        log::warning("No entry template for the list kind '" + kind + "' of '" + listUrl() +
                     "'; the list stays as it is");
    return prefab;
}

bool PopulateScrollList::addEntry(const SceneObject& prefab, const ListItem& record) {
    UiRect* panel = contentPanel.get();
    if (!panel) {
        log::warning("The list of '" + listUrl() + "' has no content node; no entries are built");
        return false;
    }
    SceneObject& entry = world().copyTree(prefab, &panel->object());
    newAi = &entry;
    AccordianItemVO* labels = entry.find<AccordianItemVO>();
    Accordion* accordion = entry.findInChildren<Accordion>(true);
    if (!labels || !accordion) {
        log::warning("The entry template '" + prefab.name() +
                     "' lacks its labels or its accordion; the list stops here");
        world().destroy(entry);
        return false;
    }
    if (RichTextLabel* heading = labels->heading.get())
        heading->text = Settings::boldHeading ? "<B>" + record.heading + "</B>" : record.heading;
    if (RichTextLabel* text = labels->text.get()) text->text = record.text;
    accordion->setOnQuietly(Settings::isOn);
    accordion->interactable = Settings::interactable;
    return true;
}

}  // namespace stagehand
