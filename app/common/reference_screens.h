// The app's reference screens, one row each: the state that opens the screen, the name the menu,
// the search and the screen's header show, the scene that serves it, its resource and the title
// its state writes into the navigation record. The state machine, the main menu, the search and
// the scene registration all read this table, so a new reference text is one row here (and its
// resource). Constant data; any thread.
#pragma once

#include <span>
#include <string_view>

namespace stagehand {

enum class ReferenceKind {
    Page,       // a text page: the text screen shows it
    List,       // a list of entries that open to their text (Settings::listType "list")
    Checklist,  // the same with a tick per entry, in the order of the file ("checklist")
};

struct ReferenceScreen {
    const char* state;  // the state name, as buttons and search results pass it
    const char* name;   // as the menu, the search results and the screen's header show it
    const char* scene;  // the scene that serves the state
    const char* url;    // the resource
    const char* title;  // what the state writes into Settings::title ("" leaves the header to name)
    ReferenceKind kind;
    bool loadBehindProgress = false;  // loaded asynchronously behind the progress ring
};

// In the order of the main menu.
std::span<const ReferenceScreen> referenceScreens();

// The row of a state name (exact, case-sensitive), or null.
const ReferenceScreen* referenceScreenForState(std::string_view state);
// The first row a scene serves, or null.
const ReferenceScreen* referenceScreenForScene(std::string_view scene);

// Settings::listType of a kind: "list", "checklist", or null for a page (left unchanged).
const char* listTypeOf(ReferenceKind kind);

// The name the screen's header shows: the record's title, or the screen's name when its state
// leaves the title empty.
inline const char* headerTitleOf(const ReferenceScreen& screen) {
    return *screen.title ? screen.title : screen.name;
}

}  // namespace stagehand
