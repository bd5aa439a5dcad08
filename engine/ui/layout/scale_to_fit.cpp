// The fitting scale.
#include "engine/ui/layout/scale_to_fit.h"

#include <algorithm>

namespace stagehand {

float ScaleToFit::scaleFor(Vec2 size, Vec2 room) const {
    // Written as a negated test so that a NaN side also gives 1, before any division.
    if (!(size.x > 0 && size.y > 0 && room.x > 0 && room.y > 0)) return 1;
    return std::min({room.x / size.x, room.y / size.y, maxScale});
}

}  // namespace stagehand
