// Shared vocabulary of the spectrum engine and the visuals: band and range options, the
// interpolation mode, the frequency range record and the fractional-octave ratios.
// Plain values, usable from any thread. Namespace stagehand, like all of the app's code.
#pragma once

namespace stagehand {

// Which table of band edges a spectrum source splits the audible range into.
enum class BandOption : int {
    FullRange = 0,
    StandardRanges = 1,
    OneOctave = 2,
    OneHalfOctave = 3,
    OneThirdOctave = 4,
    OneSixthOctave = 5,
    OneTwelvethOctave = 6,
    A440 = 7,
};

// Named frequency ranges a component can pick instead of entering its bounds.
enum class FrequencyRangeOption : int {
    Custom = 0,
    FullRange = 1,
    SubBass = 2,
    Bass = 3,
    LowMidrange = 4,
    Midrange = 5,
    HighMidrange = 6,
    Presence = 7,
    Brilliance = 8,
};

// How values between array entries are read: straight lines or a Catmull-Rom curve.
enum class InterpolationMode : int {
    Linear = 0,
    Curve = 1,
};

// A band of frequencies in hertz.
struct FrequencyRange {
    float lower = 0.0f;
    float upper = 0.0f;
};

// Frequency ratios of fractional-octave steps, 2^(1/n), to five or six significant digits.
struct Octaves {
    Octaves() = delete;
    static constexpr float One = 2.0f;
    static constexpr float OneHalf = 1.41421f;
    static constexpr float OneThird = 1.2599f;
    static constexpr float OneSixth = 1.12246f;
    static constexpr float OneTwelveth = 1.05946f;
    static constexpr float OneTwentyFourth = 1.0293f;
};

}  // namespace stagehand
