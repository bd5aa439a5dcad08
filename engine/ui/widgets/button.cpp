// Button presses. Main thread only.
#include "engine/ui/widgets/button.h"

namespace stagehand {

void Button::press() {
    if (!isInteractable()) return;
    // An action may change the list or destroy the button: run a copy.
    const std::vector<UiAction> actions = actions_;
    for (const UiAction& a : actions)
        if (a) a();
}

}  // namespace stagehand
