// The level event's listener list; see event_driver.h.
#include "app/spectrum/event_driver.h"

#include <iterator>

namespace stagehand {

// Runs a list of callbacks that may change the list while it runs. During a call, additions go to
// a pending list and a removal only raises a flag, so the vector being walked is neither
// reallocated nor emptied under the loop. The copy constructor applies both at once and gives the
// settled list.
LevelEvent::LevelEvent(const LevelEvent& other) : listeners_(other.listeners_) {
    if (other.clearAfterInvoke_) listeners_.clear();
    listeners_.insert(listeners_.end(), other.pending_.begin(), other.pending_.end());
}

void LevelEvent::addListener(Listener listener) {
    (invoking_ ? pending_ : listeners_).push_back(std::move(listener));
}

void LevelEvent::removeAllListeners() {
    pending_.clear();
    if (invoking_)
        clearAfterInvoke_ = true;
    else
        listeners_.clear();
}

void LevelEvent::invoke(PropertyDriver& driver) {
    if (invoking_) return;  // a listener raising the event again would recurse without end
    invoking_ = true;
    for (std::size_t i = 0; i < listeners_.size() && !clearAfterInvoke_; ++i)
        if (listeners_[i]) listeners_[i](driver);
    invoking_ = false;
    // The removal is applied before the pending additions, so listeners added after it in the same
    // call survive.
    if (clearAfterInvoke_) {
        listeners_.clear();
        clearAfterInvoke_ = false;
    }
    if (!pending_.empty()) {
        listeners_.insert(listeners_.end(), std::make_move_iterator(pending_.begin()),
                          std::make_move_iterator(pending_.end()));
        pending_.clear();
    }
}

}  // namespace stagehand
