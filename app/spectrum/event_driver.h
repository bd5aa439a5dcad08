// A driver that hands itself, every frame it runs, to the listeners of its `onLevel` event;
// scene scripts bind them (as buttons hold their actions) and ask the driver for LevelVector(),
// LevelScalar() or isBeat. Main thread only; the listeners are owned by the event. A listener
// that captures links must capture Refs, so copies of templates point into the copied tree.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "app/spectrum/property_driver.h"

namespace stagehand {

// A list of listeners taking one PropertyDriver&. Calling them allocates nothing; listeners
// added or removed by a listener take effect after the current call.
class LevelEvent {
  public:
    using Listener = std::function<void(PropertyDriver&)>;

    LevelEvent() = default;
    // A copy (of a template, or made by a listener) has every listener and is not running.
    LevelEvent(const LevelEvent& other);
    LevelEvent& operator=(const LevelEvent&) = delete;

    void addListener(Listener listener);
    void removeAllListeners();
    std::size_t listenerCount() const { return listeners_.size() + pending_.size(); }
    void invoke(PropertyDriver& driver);

  private:
    std::vector<Listener> listeners_;
    std::vector<Listener> pending_;  // added while invoking
    bool invoking_ = false;
    bool clearAfterInvoke_ = false;
};

class EventDriver : public PropertyDriver {
    STAGEHAND_COMPONENT(EventDriver)

  public:
    LevelEvent onLevel;
    void DoLevel() override { onLevel.invoke(*this); }
};

}  // namespace stagehand
