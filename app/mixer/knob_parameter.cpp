// Mapping, display format and destination of a knob's parameter.
#include "app/mixer/knob_parameter.h"

#include "app/mixer/math_utils.h"
#include "engine/render/text/number_format.h"

namespace stagehand {

float KnobParameter::angleOf(float value, float minDegrees, float maxDegrees) const {
    return MathUtils::linearConversion(value, minParameterRange, maxParameterRange, minDegrees,
                                       maxDegrees);
}

float KnobParameter::valueAt(float knobDegrees, float minDegrees, float maxDegrees) const {
    return MathUtils::linearConversion(knobDegrees, minDegrees, maxDegrees, minParameterRange,
                                       maxParameterRange);
}

float KnobParameter::shownAt(float knobDegrees, float minDegrees, float maxDegrees) const {
    if (displayMinParameterRange == 0 && displayMaxParameterRange == 0)
        return valueAt(knobDegrees, minDegrees, maxDegrees);
    return MathUtils::linearConversion(knobDegrees, minDegrees, maxDegrees,
                                       displayMinParameterRange, displayMaxParameterRange);
}

std::string KnobParameter::statusText(float shown) const {
    return formatFixed(shown, displayPrecision) + " " + description + "\n" + statusTitle;
}

KnobDestination knobDestinationOf(std::string_view mixerParameter) {
    if (mixerParameter == "pan") return KnobDestination::Pan;
    if (mixerParameter == "trim") return KnobDestination::Trim;
    return KnobDestination::MixerParameter;
}

}  // namespace stagehand
