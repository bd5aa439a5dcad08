// Button presses. Main thread only.
#include "engine/ui/widgets/button.h"

#include "engine/ui/widgets/action_list.h"

namespace stagehand {

void Button::press() {
    if (!isInteractable()) return;
    runActions(actions_);
}

}  // namespace stagehand
