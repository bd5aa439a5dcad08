// Numbers in log lines, short ("0.5", "-12", "44100"). Any thread that may log (the main thread).
#pragma once

#include <cstdio>
#include <string>

namespace stagehand {

inline std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace stagehand
