// Who owns each touch. A touch has at most one owner, from the moment it is claimed until it
// lifts; a claimed touch goes to nobody else. The UI's pointer router keeps the table and settles
// it each frame: gesture recognisers claim when they recognise, a UI element when it starts to
// drag. Owners are compared by identity only, never reached through the table. Main thread only.
#pragma once

#include <span>
#include <vector>

#include "engine/input/touch.h"

namespace stagehand {

class TouchClaims {
  public:
    // Gives the touch to `owner`. True when it is the owner's now (or already was); false when
    // another owner holds it.
    bool claim(int touchId, const void* owner);
    // The touch's owner, or null when nobody has claimed it.
    const void* ownerOf(int touchId) const;
    bool heldByOther(int touchId, const void* self) const {
        const void* o = ownerOf(touchId);
        return o && o != self;
    }
    // A touch that went down again starts unclaimed.
    void release(int touchId);
    // Forgets the claims of touches that are no longer in the frame.
    void forgetGone(std::span<const Touch> touches);
    void clear() { claims_.clear(); }

  private:
    struct Claim {
        int touchId;
        const void* owner;
    };
    std::vector<Claim> claims_;
};

}  // namespace stagehand
