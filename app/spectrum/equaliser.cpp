// The equaliser's gain; see equaliser.h.
#include "app/spectrum/equaliser.h"

#include "app/signal/spline.h"

namespace stagehand {

// Samples both gain curves at the same position and in the same mode, so a zero from either one
// silences that position.
float EQ::GetLevel(float linearizedFrequency, InterpolationMode interpolationMode) const {
    return Spline::Tween(linearizedFrequency, levels, false, interpolationMode) *
           Spline::Tween(linearizedFrequency, bandFilters, false, interpolationMode) * master;
}

}  // namespace stagehand
