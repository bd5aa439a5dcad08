// The claim table of the frame's touches. Main thread only.
#include "engine/input/touch_claims.h"

#include <algorithm>

namespace stagehand {

// Keeps a plain list of touch and owner pairs that is searched from the front. The first claim
// adds a pair, and later claims only compare owners until release or forgetGone removes it. An
// owner must not be null, since null is how ownerOf reports an unclaimed touch.
bool TouchClaims::claim(int touchId, const void* owner) {
    if (const void* o = ownerOf(touchId)) return o == owner;
    claims_.push_back({touchId, owner});
    return true;
}

const void* TouchClaims::ownerOf(int touchId) const {
    const auto it = std::find_if(claims_.begin(), claims_.end(),
                                 [&](const Claim& c) { return c.touchId == touchId; });
    return it == claims_.end() ? nullptr : it->owner;
}

void TouchClaims::release(int touchId) {
    std::erase_if(claims_, [&](const Claim& c) { return c.touchId == touchId; });
}

// An ended touch still in the list keeps its claim for that frame; an empty list drops every
// claim.
void TouchClaims::forgetGone(std::span<const Touch> touches) {
    std::erase_if(claims_, [&](const Claim& c) {
        return std::none_of(touches.begin(), touches.end(),
                            [&](const Touch& t) { return t.id == c.touchId; });
    });
}

}  // namespace stagehand
