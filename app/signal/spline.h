// Reads a value at a fractional position 0 ... 1 along an array of evenly spaced samples
// (floats, points or RGBA colours), linearly or along a Catmull-Rom curve, open or closed.
// A closed array is a loop whose last entry repeats the first. Pure and allocation-free,
// 32-bit floats; reads the caller's array and keeps nothing. Any thread.
//
// Positions are meant to stay within [0, 1]. One above 1 reads the last entry's span instead
// of running past the array; one below 0 reads from the first entry.
#pragma once

#include <span>

#include "app/signal/frequency_types.h"
#include "engine/core/math.h"

namespace stagehand {

class Spline {
  public:
    Spline() = delete;

    // 0 for an empty array; the one entry of a one-entry array; 0 for an unknown mode.
    static float Tween(float normalizedIndex, std::span<const float> values, bool closed,
                       InterpolationMode interpolationMode);
    // Per component; (0, 0, 0) for an empty array or an unknown mode.
    static Vec3 Tween(float normalizedIndex, std::span<const Vec3> values, bool closed,
                      InterpolationMode interpolationMode);
    // Linear mode blends all four channels; Curve mode blends red, green and blue and is
    // always opaque. Opaque black for an unknown mode and for an empty array.
    static Color Tween(float normalizedIndex, std::span<const Color> values, bool closed,
                       InterpolationMode interpolationType);

    // Catmull-Rom value between v1 and v2 at t, with v0 and v3 their outer neighbours.
    static float Cubic(float v0, float v1, float v2, float v3, float t);
};

}  // namespace stagehand
