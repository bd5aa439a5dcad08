// Small scalar helpers for interpolation and index arithmetic in 32-bit floats.
// Pure functions, any thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>

namespace stagehand {

// a + (b - a) × t with t clamped to [0, 1] first.
constexpr float clampedLerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// Truncates toward zero like a cast, but saturates at the integer type's limits and gives 0
// for not-a-number, where a plain cast would be undefined. A wild position or frequency thus
// yields a well-defined index that callers can clamp.
template <std::signed_integral Int>
constexpr Int truncateToInt(float value) {
    // The lowest value of a two's-complement type is a power of two, exact as a float.
    constexpr float lowest = static_cast<float>(std::numeric_limits<Int>::min());
    if (value != value) return 0;
    if (value <= lowest) return std::numeric_limits<Int>::min();
    if (value >= -lowest) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

// Rounds toward minus infinity, saturating like truncateToInt.
template <std::signed_integral Int>
Int floorToInt(float value) {
    return truncateToInt<Int>(std::floor(value));
}

}  // namespace stagehand
