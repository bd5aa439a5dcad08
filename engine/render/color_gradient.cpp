// Colour gradients: key set-up and evaluation by linear blending between neighbouring keys.
// Any thread; plain values.
#include "engine/render/color_gradient.h"

#include <algorithm>
#include <cmath>

namespace stagehand {
namespace {

template <class Key>
void normalise(std::vector<Key>& keys) {
    for (Key& k : keys)
        k.position = std::isnan(k.position) ? 0.0f : std::clamp(k.position, 0.0f, 1.0f);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.position < b.position; });
}

// The blend of the two keys around t: (index of the left key, weight of the right one).
template <class Key>
std::pair<std::size_t, float> locate(const std::vector<Key>& keys, float t) {
    if (t <= keys.front().position) return {0, 0.0f};
    if (t >= keys.back().position) return {keys.size() - 1, 0.0f};
    std::size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].position <= t) ++i;
    float span = keys[i + 1].position - keys[i].position;
    return {i, span > 0 ? (t - keys[i].position) / span : 1.0f};
}

}  // namespace

ColorGradient::ColorGradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
    setKeys(std::move(colorKeys), std::move(alphaKeys));
}

ColorGradient ColorGradient::evenlySpaced(const std::vector<Color>& colors) {
    std::vector<ColorKey> c;
    std::vector<AlphaKey> a;
    std::size_t n = colors.size();
    for (std::size_t i = 0; i < n; ++i) {
        float position = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        c.push_back({colors[i], position});
        a.push_back({colors[i].a, position});
    }
    return ColorGradient(std::move(c), std::move(a));
}

void ColorGradient::setKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
    normalise(colorKeys);
    normalise(alphaKeys);
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

Color ColorGradient::evaluate(float position) const {
    float t = std::isnan(position) ? 0.0f : position;
    Color out = Color::white();
    if (!colorKeys_.empty()) {
        auto [i, w] = locate(colorKeys_, t);
        Color a = colorKeys_[i].color;
        Color b = w > 0 ? colorKeys_[i + 1].color : a;
        out = {a.r + (b.r - a.r) * w, a.g + (b.g - a.g) * w, a.b + (b.b - a.b) * w, 1.0f};
    }
    if (!alphaKeys_.empty()) {
        auto [i, w] = locate(alphaKeys_, t);
        float a = alphaKeys_[i].alpha;
        float b = w > 0 ? alphaKeys_[i + 1].alpha : a;
        out.a = a + (b - a) * w;
    }
    return out;
}

bool ColorGradient::operator==(const ColorGradient& o) const {
    auto sameColor = [](const ColorKey& a, const ColorKey& b) {
        return a.color == b.color && a.position == b.position;
    };
    auto sameAlpha = [](const AlphaKey& a, const AlphaKey& b) {
        return a.alpha == b.alpha && a.position == b.position;
    };
    return std::equal(colorKeys_.begin(), colorKeys_.end(), o.colorKeys_.begin(),
                      o.colorKeys_.end(), sameColor) &&
           std::equal(alphaKeys_.begin(), alphaKeys_.end(), o.alphaKeys_.begin(),
                      o.alphaKeys_.end(), sameAlpha);
}

}  // namespace stagehand
