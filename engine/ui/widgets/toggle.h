// A toggle: an on flag that a press flips; change actions get the new value. An optional mark
// object is shown while it is on. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/widgets/pressable.h"

namespace stagehand {

class Toggle : public Pressable {
    STAGEHAND_COMPONENT(Toggle)

  public:
    using ChangeAction = std::function<void(bool on)>;

    Ref<SceneObject> mark;  // shown while on

    bool isOn() const { return on_; }
    // Sets the flag; the change actions run when it changes.
    void setOn(bool on);
    // Sets the flag without running the change actions.
    void setOnQuietly(bool on);
    void addChangeAction(ChangeAction action) { actions_.push_back(std::move(action)); }
    void clearChangeActions() { actions_.clear(); }

    void pressed(const PointerEvent&) override;
    void onCreated() override { showMark(); }

  private:
    void showMark();
    bool on_ = false;
    std::vector<ChangeAction> actions_;
};

}  // namespace stagehand
