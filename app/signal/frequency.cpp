// Conversions of the linearized frequency axis, in 32-bit floats throughout. Any thread.
#include "app/signal/frequency.h"

#include <algorithm>
#include <cmath>

#include "app/signal/scalar_math.h"

namespace stagehand {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kLn2 = 0.6931472f;
constexpr float kDecibelFloor = -80.0f;

}  // namespace

float Frequency::LinearizeFrequency(float frequency) {
    return LinearizeFrequency(frequency, LowestAudibleFrequency, HighestAudibleFrequency);
}

float Frequency::LinearizeFrequency(float frequency, float lower, float upper) {
    // A ratio of logarithms, so the base cancels; both bounds must be positive and different. On
    // the default axis 38.89 Hz, twice the lowest, gives log 2 / log 1024 = 0.1.
    const float logLower = std::log10(lower);
    return (std::log10(frequency) - logLower) / (std::log10(upper) - logLower);
}

float Frequency::UnlinearizeFrequency(float linearizeFrequency) {
    return UnlinearizeFrequency(linearizeFrequency, LowestAudibleFrequency,
                                HighestAudibleFrequency);
}

float Frequency::UnlinearizeFrequency(float linearizeFrequency, float lower, float upper) {
    // Interpolates the exponents, not the frequencies, so position 0.5 gives the geometric mean of
    // the bounds: about 622 Hz on the default axis.
    return std::pow(10.0f, clampedLerp(std::log10(lower), std::log10(upper), linearizeFrequency));
}

float Frequency::TransformLinearFrequency(float linearizedFrequency, float repeat, bool clamp,
                                          bool alternate, bool reverse) {
    float x = linearizedFrequency * repeat;
    if (!clamp) {
        if (alternate) {
            // Triangle wave of period 2: up over [0, 1], back down over [1, 2].
            const float r = std::clamp(x - std::floor(x / 2.0f) * 2.0f, 0.0f, 2.0f);
            // Folds r about 1: x = 1.25 gives 0.75, and x = 2 starts again at 0.
            x = 1.0f - std::abs(r - 1.0f);
        } else {
            // Keeps the fraction, so 2.25 becomes 0.25 and a whole number becomes 0. The sign
            // survives: -0.25 stays -0.25.
            x = std::fmod(x, 1.0f);
        }
    }
    // With clamp set the value passes unchanged; RemapLinearFrequency clamps it later.
    if (reverse) x = 1.0f - x;
    return x;
}

float Frequency::RemapLinearFrequency(float linearFrequency, float lower, float upper) {
    // Both bounds are first placed on the full audible axis, where equal steps are equal ratios.
    // Halfway through 500 to 2000 Hz is therefore the position of 1000 Hz, about 0.568.
    const float a = LinearizeFrequency(lower);
    const float b = LinearizeFrequency(upper);
    return std::clamp(a + (b - a) * linearFrequency, 0.0f, 1.0f);
}

std::int32_t Frequency::FrequencyToSpectrumIndex(float frequency, std::int32_t arrayLength,
                                                 std::int32_t sampleRate) {
    const std::int32_t lastBin = arrayLength - 1;
    // Doubling the frequency stands for dividing by half the sample rate. With 1025 bins at 48000
    // Hz, 1000 Hz gives 2000 * 1024 / 48000 = 42.67, hence bin 42.
    const float bin =
        (frequency + frequency) * static_cast<float>(lastBin) / static_cast<float>(sampleRate);
    return std::min(truncateToInt<std::int32_t>(bin), lastBin);
}

float Frequency::SpectrumIndexToFrequency(std::int32_t index, std::int32_t arrayLength,
                                          std::int32_t sampleRate) {
    // Gives the exact frequency of the bin, so a round trip can land lower: 1000 Hz goes to bin 42
    // in the example above and returns as 984.375 Hz. Needs at least two bins.
    return static_cast<float>(sampleRate) * 0.5f * static_cast<float>(index) /
           static_cast<float>(arrayLength - 1);
}

std::int32_t Frequency::FrequencyToArrayIndex(float frequency, float lower, float upper,
                                              std::int32_t arrayLength) {
    // Not limited to the array: a frequency below lower gives a negative index and one far enough
    // above upper an index past the end, so callers must check the result before indexing.
    return floorToInt<std::int32_t>(LinearizeFrequency(frequency, lower, upper) *
                                    static_cast<float>(arrayLength - 1));
}

std::int32_t Frequency::FrequencyToArrayIndex(float frequency, std::int32_t arrayLength) {
    return FrequencyToArrayIndex(frequency, LowestAudibleFrequency, HighestAudibleFrequency,
                                 arrayLength);
}

std::int32_t Frequency::GetBandCount(BandOption bandOption) {
    return static_cast<std::int32_t>(FrequencyBands[bandOption].size());
}

void Frequency::GetRangePreset(float& lower, float& upper, FrequencyRangeOption preset) {
    const FrequencyRange range = frequencyRangePresets[preset];
    lower = range.lower;
    upper = range.upper;
}

float Frequency::LinearToDecibel(float linear) {
    // Zero has a logarithm of minus infinity, which the clamp turns into -80 dB.
    return std::clamp(20.0f * std::log10(linear), kDecibelFloor, 0.0f);
}

float Frequency::DecibelToLinear(float decibel) {
    // Takes any decibel value without clamping; the -80 dB floor comes back as 0.0001, not 0.
    return std::pow(10.0f, decibel / 20.0f);
}

float Frequency::LinearToVelicityDecibel01(float linearMagnitude) {
    const float decibel = LinearToDecibel(linearMagnitude);
    // The factor is 1/80, so -80 to 0 dB becomes 0 to 1 before the lower half is cut off. A
    // magnitude of 0.1 is -20 dB: 0.75 - 0.5 = 0.25, halved to 0.125.
    const float u = (decibel + 80.0f) * 0.0125f - 0.5f;
    return std::max(u, 0.0f) * 0.5f;
}

float Frequency::OctavesFromBand(float lower, float upper) {
    return std::log(upper / lower) / kLn2;
}

float Frequency::CenterFrequencyFromBand(float upper, float lower) {
    return std::sqrt(upper * lower);
}

float Frequency::UpperOctave(float frequency, float octave) {
    // Here octave is a frequency ratio such as those in Octaves, not a number of octaves: 2 moves
    // up one octave.
    return frequency * octave;
}

float Frequency::LowerOctave(float frequency, float octave) {
    return frequency / octave;
}

float Frequency::BandWidth(float frequency, float octave) {
    // Spans one step down to one step up: 1000 Hz with ratio 2 gives 2000 - 500 = 1500 Hz.
    return frequency * octave - frequency / octave;
}

float Frequency::Velocity(float w, float f) {
    return w * f;
}

float Frequency::WaveLength(float v, float f) {
    return v / f;
}

float Frequency::FrequencyToTime(float f) {
    return 1.0f / f;
}

float Frequency::TimeToFrequency(float T) {
    return 1.0f / T;
}

float Frequency::WaveToFrequency(float w, float v) {
    return v / w;
}

float Frequency::FrequencyFromAngle(float w) {
    return w / kTwoPi;
}

}  // namespace stagehand
