// Markup in the app's colours. Main thread only.
#include "app/look/theme.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace stagehand::theme {
namespace {

int channel8(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

std::string accented(std::string_view text) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", channel8(kAccent.r), channel8(kAccent.g),
                  channel8(kAccent.b));
    return std::string("<color=") + hex + ">" + std::string(text) + "</color>";
}

}  // namespace stagehand::theme
