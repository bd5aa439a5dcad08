// What the app keeps beyond one scene for the length of a run, held by its world (so that two
// worlds in one process keep theirs apart): the place a search result leads to, the guides that
// opened by themselves already, and whether screens show the frame counter. Made on first use;
// owned by the world; main thread only. (The design's own process-wide records, `Settings` and
// the others, stay where the design puts them.)
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>

#include "engine/core/service.h"

namespace stagehand {

// Where a search result leads: the list or text page it belongs to and the entry or the place
// in the page.
struct SearchTarget {
    std::string url;            // the resource of the list or page (as Settings::url names it)
    std::string heading;        // lists: the entry's heading as written
    std::size_t character = 0;  // pages: where the match starts, in code points of the shown text
};

class AppSession : public Service {
  public:
    // The world's session, added to it on first use.
    static AppSession& of(World& world);

    // Set by the search screen before it moves to the result's screen; that screen takes it.
    std::optional<SearchTarget> searchTarget;
    // The guides opened at a screen's start this run (each opens by itself once).
    std::set<std::string> guidesOpened;
    // A debugging aid asked for on the command line.
    bool showFrameRate = false;
};

}  // namespace stagehand
