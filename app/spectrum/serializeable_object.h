// The common base of the spectrum engine's components (sources, filters, levels, equalisers,
// drivers, builders). It adds nothing to a plain component; it lets tools and scene code treat
// the spectrum components as one family. Main thread only, like every component.
#pragma once

#include "engine/core/component.h"

namespace stagehand {

class SerializeableObject : public Component {};

}  // namespace stagehand
