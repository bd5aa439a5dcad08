// Settings vocabulary of the spectrum source: how band levels are normalised, whether bin
// magnitudes are taken as they are or on a short decibel scale, and names for audio channels.
// The window kinds of a spectrum query come from the audio system. Plain values, any thread.
#pragma once

#include "engine/audio/spectrum_window.h"

namespace stagehand {

enum class NormalizeMode : int {
    Raw = 0,       // levels as measured
    PeakBand = 1,  // each band divided by its own running peak
    Peak = 2,      // each band divided by the overall running peak
};

enum class AmplitudeMode : int {
    Linear = 0,   // bin magnitudes as delivered
    Decibel = 1,  // magnitudes on the short 0 .. 0.25 decibel scale
};

// Names for the values of a source's channel setting.
enum class AudioChannel : int {
    FrontLeft = 0,
    FrontRight = 1,
    FrontCenter = 2,
    Subwoofer = 3,
    RearLeft = 4,
    RearRight = 5,
    AlternativeRearLeft = 6,
    AlternativeRearRight = 7,
};

}  // namespace stagehand
