// The value of a command-line option that takes a number: the whole text a finite decimal
// number, else none.
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace stagehand {

inline std::optional<double> parseNumberOption(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace stagehand
