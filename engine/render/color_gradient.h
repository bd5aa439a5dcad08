// A colour gradient: colour keys and alpha keys at positions 0..1, blended linearly between
// neighbouring keys and clamped outside the first and last key. Plain value type, any thread.
// Evaluating allocates nothing.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace stagehand {

struct ColorKey {
    Color color;  // red, green and blue are used
    float position = 0;
};

struct AlphaKey {
    float alpha = 1;
    float position = 0;
};

class ColorGradient {
  public:
    // A gradient without keys: opaque white everywhere.
    ColorGradient() = default;
    ColorGradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
    // Evenly spaced keys from a list of colours (alpha from each colour): key i at i / (n - 1).
    static ColorGradient evenlySpaced(const std::vector<Color>& colors);

    // Positions are clamped to 0..1 and the keys kept sorted by position.
    void setKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
    const std::vector<ColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<AlphaKey>& alphaKeys() const { return alphaKeys_; }

    // The colour at a position. No colour keys: white; no alpha keys: alpha 1. A position that
    // is not a number reads as 0.
    Color evaluate(float position) const;

    bool operator==(const ColorGradient&) const;

  private:
    std::vector<ColorKey> colorKeys_;
    std::vector<AlphaKey> alphaKeys_;
};

}  // namespace stagehand
