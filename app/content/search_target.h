// Where a search result leads: the list or text page it belongs to and the entry or the place
// in the page. The search screen sets it before it moves to the result's screen; that screen
// takes it at its start (OpenEntryAtSearchTarget, OpenTextAtSearchTarget). Main thread only;
// process-wide, for the run.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace stagehand {

struct SearchTarget {
    std::string url;            // the resource of the list or page (as Settings::url names it)
    std::string heading;        // lists: the entry's heading as written
    std::size_t character = 0;  // pages: where the match starts, in code points of the shown text
};

// The target of the screen being opened, if a search result opens it.
inline std::optional<SearchTarget>& pendingSearchTarget() {
    static std::optional<SearchTarget> pending;
    return pending;
}

// The pending target when it belongs to the resource a screen shows; it is used up either way.
inline std::optional<SearchTarget> takeSearchTargetFor(const std::string& shownUrl) {
    std::optional<SearchTarget> target = std::move(pendingSearchTarget());
    pendingSearchTarget().reset();
    if (target && target->url != shownUrl) target.reset();
    return target;
}

}  // namespace stagehand
