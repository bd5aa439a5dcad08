// The linearized frequency axis and its conversions: 0 at the lowest audible frequency, 1 at
// the highest, 0.1 per octave; band tables and range presets; bin and array indices; decibels;
// octave and wave helpers. All static, pure and allocation-free, in 32-bit floats; the tables
// live in static storage for the life of the process. Any thread.
#pragma once

#include <cstdint>

#include "app/signal/band_tables.h"
#include "app/signal/frequency_types.h"

namespace stagehand {

class Frequency {
  public:
    Frequency() = delete;

    // As floats the highest is exactly 1024 times the lowest: ten octaves.
    static constexpr float LowestAudibleFrequency = 19.44544f;
    static constexpr float HighestAudibleFrequency = 19912.13f;

    // FrequencyBands[option]: the band edges of a BandOption (empty for an unknown option).
    static constexpr BandEdgeTables FrequencyBands{};
    // frequencyRangePresets[option]: the bounds of a FrequencyRangeOption ((0, 0) if unknown).
    static constexpr RangePresetTable frequencyRangePresets{};

    // Position of a frequency on the logarithmic audible axis, or within [lower, upper].
    static float LinearizeFrequency(float frequency);
    static float LinearizeFrequency(float frequency, float lower, float upper);
    // Frequency at a position, the position clamped to [0, 1] first.
    static float UnlinearizeFrequency(float linearizeFrequency);
    static float UnlinearizeFrequency(float linearizeFrequency, float lower, float upper);

    // Repeats, mirrors or reverses a position along a row before its band is applied.
    static float TransformLinearFrequency(float linearizedFrequency, float repeat, bool clamp,
                                          bool alternate, bool reverse);
    // Maps a position within the band [lower, upper] (Hz) onto the audible axis, clamped to
    // [0, 1].
    static float RemapLinearFrequency(float linearFrequency, float lower, float upper);

    // Bin of a magnitude spectrum of arrayLength bins spanning 0 Hz to half the sample rate.
    // Capped at the last bin; a negative frequency gives a negative index.
    static std::int32_t FrequencyToSpectrumIndex(float frequency, std::int32_t arrayLength,
                                                 std::int32_t sampleRate);
    static float SpectrumIndexToFrequency(std::int32_t index, std::int32_t arrayLength,
                                          std::int32_t sampleRate);
    // Index of a frequency in an array spread logarithmically over [lower, upper], floored.
    static std::int32_t FrequencyToArrayIndex(float frequency, float lower, float upper,
                                              std::int32_t arrayLength);
    static std::int32_t FrequencyToArrayIndex(float frequency, std::int32_t arrayLength);

    // Number of entries (band edges) of an option's table; the band count is one less.
    static std::int32_t GetBandCount(BandOption bandOption);
    static void GetRangePreset(float& lower, float& upper, FrequencyRangeOption preset);

    // 20 log10, clamped to [-80, 0] dB.
    static float LinearToDecibel(float linear);
    static float DecibelToLinear(float decibel);
    // 0 at or below -40 dB, rising linearly to 0.25 at 0 dB and above.
    static float LinearToVelicityDecibel01(float linearMagnitude);

    static float OctavesFromBand(float lower, float upper);
    // Geometric centre of a band; note the argument order, upper first.
    static float CenterFrequencyFromBand(float upper, float lower);
    static float UpperOctave(float frequency, float octave);
    static float LowerOctave(float frequency, float octave);
    static float BandWidth(float frequency, float octave);

    static float Velocity(float w, float f);
    static float WaveLength(float v, float f);
    static float FrequencyToTime(float f);
    static float TimeToFrequency(float T);
    static float WaveToFrequency(float w, float v);
    static float FrequencyFromAngle(float w);
};

}  // namespace stagehand
