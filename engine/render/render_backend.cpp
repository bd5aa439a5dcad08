// Comparison of draw states, which decides where one batch ends and the next begins.
// Any thread; plain values.
#include "engine/render/render_backend.h"

#include <algorithm>

namespace stagehand {

bool DrawState::operator==(const DrawState& o) const {
    return std::equal(std::begin(viewProjection.m), std::end(viewProjection.m),
                      std::begin(o.viewProjection.m)) &&
           texture == o.texture && blend == o.blend && tint == o.tint && emission == o.emission &&
           depthTest == o.depthTest && depthWrite == o.depthWrite && clip == o.clip;
}

}  // namespace stagehand
