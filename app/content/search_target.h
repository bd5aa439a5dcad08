// Handing a search result's place to the screen it opens: the search screen sets the world's
// pending target (AppSession) before it moves to the result's screen; that screen takes it at
// its start (OpenEntryAtSearchTarget, OpenTextAtSearchTarget). Main thread only.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "app/common/app_session.h"

namespace stagehand {

inline void setSearchTarget(World& world, SearchTarget target) {
    AppSession::of(world).searchTarget = std::move(target);
}

// The pending target when it belongs to the resource a screen shows; it is used up either way.
inline std::optional<SearchTarget> takeSearchTargetFor(World& world, const std::string& shownUrl) {
    std::optional<SearchTarget>& pending = AppSession::of(world).searchTarget;
    std::optional<SearchTarget> target = std::move(pending);
    pending.reset();
    if (target && target->url != shownUrl) target.reset();
    return target;
}

}  // namespace stagehand
