// Opening and closing accordions. Main thread only.
#include "engine/ui/widgets/accordion.h"

#include "engine/core/scene_object.h"
#include "engine/ui/widgets/action_list.h"

namespace stagehand {

void Accordion::setOpen(bool open) {
    if (open == open_) return;
    setOpenQuietly(open);
    runActions(actions_, open);
}

void Accordion::setOpenQuietly(bool open) {
    open_ = open;
    show();
}

void Accordion::pressed(const PointerEvent&) {
    if (isInteractable()) setOpen(!open_);
}

void Accordion::show() {
    if (SceneObject* b = body.get()) b->setActive(open_);
    if (Label* sign = indicator.get()) sign->text = open_ ? openSign : closedSign;
}

}  // namespace stagehand
