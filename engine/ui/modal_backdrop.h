// A modal backdrop: while it is live it catches every press on the whole screen, so nothing
// drawn before it (behind it) can be operated; what is drawn after it (the dialog on top) still
// can. An image on the same object gives it its look. Main thread only.
#pragma once

#include "engine/core/component.h"

namespace stagehand {

class ModalBackdrop : public Component {
    STAGEHAND_COMPONENT(ModalBackdrop)
};

}  // namespace stagehand
