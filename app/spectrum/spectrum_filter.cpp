// Filtered levels and the filter's link search; see spectrum_filter.h.
#include "app/spectrum/spectrum_filter.h"

#include "app/signal/spline.h"
#include "engine/core/scene_object.h"

namespace stagehand {

// Samples the source's band levels at a position, weights the sample by the equaliser and both
// gains, and searches this object and its ancestors for unset links. Without a source t stays 0,
// so no gain can lift the result above 0.
float SpectrumFilter::GetLevel(float linearizedFrequency) const {
    float t = 0;
    float a = 1;
    if (const SpectrumSource* source = spectrumSource.get()) {
        t = Spline::Tween(linearizedFrequency, source->levels, false, interpolationMode);
        a = source->amplitudeScale;
    }
    const EQ* equaliser = eq.get();
    const float e = equaliser ? equaliser->GetLevel(linearizedFrequency, interpolationMode) : 1.0f;
    return a * ((t * e) * scale);
}

bool SpectrumFilter::InheritDependencies() {
    if (!eq) eq = object().findInParents<EQ>();
    if (!spectrumSource) spectrumSource = object().findInParents<SpectrumSource>();
    return bool(spectrumSource);
}

}  // namespace stagehand
