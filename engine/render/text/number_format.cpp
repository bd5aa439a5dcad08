// Fixed-decimal number formatting. The digits come from the float's exact decimal expansion and
// are rounded half away from zero; the separator comes from the process locale's numeric
// punctuation without touching the global C locale (which parsers rely on).
#include "engine/render/text/number_format.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <locale>

namespace stagehand {
namespace {

std::atomic<char> overrideSeparator{'\0'};

char localeSeparator() {
    static const char separator = [] {
        try {
            return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
        } catch (const std::exception&) {
            return '.';  // an unknown locale name in the environment
        }
    }();
    return separator;
}

}  // namespace

char decimalSeparator() {
    char c = overrideSeparator.load();
    return c ? c : localeSeparator();
}

void setDecimalSeparator(char separator) {
    overrideSeparator.store(separator);
}

std::string formatFixed(float value, int decimals) {
    return formatFixed(value, decimals, decimalSeparator());
}

std::string formatFixed(float value, int decimals, char separator) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    int places = std::clamp(decimals, 0, 9);
    // The exact decimal digits of the value (glibc prints them exactly); the first dropped digit
    // decides: 5 or more rounds the magnitude up.
    char exact[128];
    std::snprintf(exact, sizeof exact, "%.60f", static_cast<double>(std::fabs(value)));
    std::string digits(exact);
    std::size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string fraction = digits.substr(point + 1);
    std::string kept = whole + fraction.substr(0, static_cast<std::size_t>(places));
    if (fraction[static_cast<std::size_t>(places)] >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9')
            kept[static_cast<std::size_t>(i--)] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[static_cast<std::size_t>(i)];
    }
    std::string out = kept.substr(0, kept.size() - static_cast<std::size_t>(places));
    if (places > 0) out += separator + kept.substr(kept.size() - static_cast<std::size_t>(places));
    // No minus sign on a value that rounds to zero.
    bool zero = std::all_of(kept.begin(), kept.end(), [](char c) { return c == '0'; });
    if (value < 0 && !zero) out.insert(out.begin(), '-');
    return out;
}

}  // namespace stagehand
