// Window coefficients; see spectrum_window.h. Any thread.
#include "engine/audio/spectrum_window.h"

#include <cmath>
#include <numbers>

namespace stagehand {

namespace {

// Sum of cosines: a0 - a1 cos(x) + a2 cos(2x) - a3 cos(3x), x = 2 pi n / size.
void cosineSum(std::span<float> out, double a0, double a1, double a2, double a3) {
    const double size = double(out.size());
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double x = 2.0 * std::numbers::pi * double(n) / size;
        out[n] =
            static_cast<float>(a0 - a1 * std::cos(x) + a2 * std::cos(2 * x) - a3 * std::cos(3 * x));
    }
}

}  // namespace

std::string_view windowName(SpectrumWindow window) {
    switch (window) {
        case SpectrumWindow::Rectangular:
            return "Rectangular";
        case SpectrumWindow::Triangle:
            return "Triangle";
        case SpectrumWindow::Hamming:
            return "Hamming";
        case SpectrumWindow::Hanning:
            return "Hanning";
        case SpectrumWindow::Blackman:
            return "Blackman";
        case SpectrumWindow::BlackmanHarris:
            return "BlackmanHarris";
    }
    return "Unknown";
}

void fillWindow(SpectrumWindow window, std::span<float> out) {
    switch (window) {
        case SpectrumWindow::Rectangular:
            cosineSum(out, 1, 0, 0, 0);
            return;
        case SpectrumWindow::Triangle: {
            const double half = double(out.size()) / 2.0;
            for (std::size_t n = 0; n < out.size(); ++n)
                out[n] = static_cast<float>(1.0 - std::fabs(double(n) - half) / half);
            return;
        }
        case SpectrumWindow::Hamming:
            cosineSum(out, 0.54, 0.46, 0, 0);
            return;
        case SpectrumWindow::Hanning:
            cosineSum(out, 0.5, 0.5, 0, 0);
            return;
        case SpectrumWindow::Blackman:
            cosineSum(out, 0.42, 0.5, 0.08, 0);
            return;
        case SpectrumWindow::BlackmanHarris:
            cosineSum(out, 0.35875, 0.48829, 0.14128, 0.01168);
            return;
    }
    cosineSum(out, 1, 0, 0, 0);  // an out-of-range value: rectangular
}

}  // namespace stagehand
