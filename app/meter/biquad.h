// One second-order recursive filter section in double precision (transposed direct form II),
// and its frequency response. Used by the measuring filters; any thread, one owner per instance.
#pragma once

#include <complex>
#include <cstddef>

namespace stagehand::meter {

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double s1 = 0, s2 = 0;

    double step(double x) {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
    void run(const double* in, double* out, std::size_t count) {
        double z1 = s1, z2 = s2;
        for (std::size_t i = 0; i < count; ++i) {
            const double x = in[i];
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            out[i] = y;
        }
        s1 = z1;
        s2 = z2;
    }
    void clear() { s1 = s2 = 0; }
    // The response at normalised angular frequency w (radians per sample).
    std::complex<double> response(double w) const {
        const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
        return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
    }
};

}  // namespace stagehand::meter
