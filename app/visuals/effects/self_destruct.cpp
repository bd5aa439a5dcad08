// The countdown; see self_destruct.h.
#include "app/visuals/effects/self_destruct.h"

#include "engine/core/world.h"

namespace stagehand {

void SelfDestruct::onFrame() {
    counter += world().clock().frameSeconds;
    if (counter > timer) world().destroy(object());
}

}  // namespace stagehand
