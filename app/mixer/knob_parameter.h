// What a knob sets and how it shows it: the parameter range its angle maps onto, the default a
// long press returns to, the angle step, and the display format of the status box; and where the
// value goes, read once from the knob's parameter name. Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace stagehand {

struct KnobParameter {
    float defaultParameterValue = 0;  // in parameter units
    float minParameterRange = 0;      // the range the knob's angle range maps onto
    float maxParameterRange = 0;
    std::int32_t knobQuantize = 30;  // the angle step, in degrees; 0 turns freely
    // Display format: an optional display range (both 0: the parameter value is shown), the
    // decimals, the unit written after the value and the status box's second line.
    float displayMinParameterRange = 0;
    float displayMaxParameterRange = 0;
    std::int32_t displayPrecision = 0;
    std::string description;
    std::string statusTitle;

    // The knob angle of a parameter value, and the parameter value of an angle, over the knob's
    // angle range (clamped to the other range).
    float angleOf(float value, float minDegrees, float maxDegrees) const;
    float valueAt(float knobDegrees, float minDegrees, float maxDegrees) const;
    // The number the status box shows for an angle: on the display range when one is set.
    float shownAt(float knobDegrees, float minDegrees, float maxDegrees) const;
    // The status box's text for a shown number: the number, the unit, then the title's line.
    std::string statusText(float shown) const;
};

// Where a knob's value goes, by its parameter name (exact, case-sensitive): "pan" is the stereo
// pan of the channel's sound source, "trim" the channel's trim, any other name the audio mixer's
// exposed parameter of that name.
enum class KnobDestination { Pan, Trim, MixerParameter };
KnobDestination knobDestinationOf(std::string_view mixerParameter);

}  // namespace stagehand
