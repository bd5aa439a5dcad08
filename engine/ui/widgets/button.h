// A button: pressing it (down and up on it, without dragging away) runs its press actions in the
// order they were added. Main thread only; the actions are owned by the button.
#pragma once

#include <vector>

#include "engine/ui/widgets/pressable.h"

namespace stagehand {

class Button : public Pressable {
    STAGEHAND_COMPONENT(Button)

  public:
    void addPressAction(UiAction action) { actions_.push_back(std::move(action)); }
    void clearPressActions() { actions_.clear(); }
    const std::vector<UiAction>& pressActions() const { return actions_; }

    // Runs the press actions when the button is interactable (what a click does).
    void press();
    void pressed(const PointerEvent&) override { press(); }

  private:
    std::vector<UiAction> actions_;
};

}  // namespace stagehand
