// An equaliser curve over the frequency axis for the filters below it: two gain curves (points
// spread evenly over 0 ... 1) multiplied together and by a master gain. The shape settings are
// kept for tools that fill the curves; the running system reads only the curves and master.
// Main thread only; the curves are owned by the component.
#pragma once

#include <vector>

#include "app/signal/frequency_types.h"
#include "app/spectrum/serializeable_object.h"

namespace stagehand {

enum class LevelMode : int {
    Custom = 0,
    Flat = 1,
    LinearAscending = 2,
    LinearDescending = 3,
    SquareAscending = 4,
    SquareDescending = 5,
    Mute = 6,
    Max = 7,
};

enum class BandFilters : int {
    FullRange = 0,
    SubBass = 1,
    Bass = 2,
    LowMid = 3,
    Mid = 4,
    UpperMid = 5,
    Presence = 6,
    Brilliance = 7,
};

class EQ : public SerializeableObject {
    STAGEHAND_COMPONENT(EQ)

  public:
    static constexpr int kDefaultPoints = 14;

    std::vector<float> levels = std::vector<float>(kDefaultPoints, 1.0f);
    std::vector<float> bandFilters = std::vector<float>(kDefaultPoints, 1.0f);
    float slope = 1;   // stored for tools
    float offset = 1;  // stored for tools
    float master = 1;
    BandFilters bandFilterOption = BandFilters::FullRange;  // stored for tools
    LevelMode levelShape = LevelMode::Flat;                 // stored for tools

    // Gain at a position: both curves there, times master. 0 when a curve is empty.
    float GetLevel(float linearizedFrequency, InterpolationMode interpolationMode) const;
};

}  // namespace stagehand
