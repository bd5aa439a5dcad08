// The window kinds of a spectrum query and their coefficients. Windows are periodic (the form for
// spectral analysis): w[n] for n = 0 .. size-1 uses a period of `size`. Any thread.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace stagehand {

enum class SpectrumWindow {
    Rectangular = 0,
    Triangle = 1,
    Hamming = 2,
    Hanning = 3,
    Blackman = 4,
    BlackmanHarris = 5,
};

inline constexpr int kSpectrumWindowCount = 6;

std::string_view windowName(SpectrumWindow window);
// Fills out with the window's coefficients (out.size() is the window length).
void fillWindow(SpectrumWindow window, std::span<float> out);

}  // namespace stagehand
