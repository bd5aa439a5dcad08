// The left and right output meters of the mixer screen: two segmented bars, each under a mask
// that MeterAnimator scales from the top down, with a peak line, a clip lamp above (a tap puts it
// out), the "L" and "R" captions and a dB scale beside them. Main thread only; everything made
// belongs to the parent given.
#pragma once

#include "app/mixer/meter_animator.h"
#include "engine/core/scene_object.h"

namespace stagehand {

// The pair centred at `centre` (canvas units from the parent's top-left corner, y down), each
// bar `size` big.
MeterAnimator& makeOutputMeters(SceneObject& parent, Vec2 centre, Vec2 size);

}  // namespace stagehand
