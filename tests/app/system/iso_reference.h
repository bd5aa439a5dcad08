// The acoustics standard's room figures computed the plain way, for checking the analysis: the
// decay curve as the backward sum of the squared response to its very end (no noise in it),
// the evaluation ranges by a least-squares line, C50/C80 as early over late energy from the
// sample where the response first comes within 20 dB of its peak.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/meter/band_filter_design.h"

namespace stagehand::system::testing {

// The response in a base-ten octave band (nominal centre), filtered as the meter's bands are.
inline std::vector<double> octaveBand(std::vector<double> h, double centre, double rate) {
    const double exact =
        1000 * std::pow(10.0, std::round(10 * std::log10(centre / 1000) / 3) * 0.3);
    auto filter =
        meter::designBandPass(exact / std::pow(10.0, 0.15), exact * std::pow(10.0, 0.15), rate, 3);
    for (int s = 0; s < filter.order; ++s)
        filter.sections[std::size_t(s)].run(h.data(), h.data(), h.size());
    return h;
}

struct ReferenceFigures {
    double edt = 0, t30 = 0, c80 = 0;
};

inline ReferenceFigures referenceFigures(const std::vector<double>& h, double rate) {
    std::vector<double> e(h.size());
    double peak = 0;
    for (std::size_t i = 0; i < h.size(); ++i) peak = std::max(peak, e[i] = h[i] * h[i]);
    std::size_t onset = 0;
    while (e[onset] < peak / 100) ++onset;
    std::vector<double> curve(h.size() - onset);
    double sum = 0;
    for (std::size_t i = h.size(); i-- > onset;) curve[i - onset] = sum += e[i];
    for (double& v : curve) v = 10 * std::log10(v / sum);
    auto decayTime = [&](double top, double bottom) {
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (std::size_t i = 0; i < curve.size(); ++i) {
            if (curve[i] > top) continue;
            if (curve[i] < bottom) break;
            const double x = double(i) / rate;
            n += 1, sx += x, sy += curve[i], sxx += x * x, sxy += x * curve[i];
        }
        return -60 / ((n * sxy - sx * sy) / (n * sxx - sx * sx));
    };
    ReferenceFigures figures;
    figures.edt = decayTime(0, -10);
    figures.t30 = decayTime(-5, -35);
    const auto split = onset + std::size_t(std::llround(0.08 * rate));
    double early = 0, late = 0;
    for (std::size_t i = onset; i < e.size(); ++i) (i < split ? early : late) += e[i];
    figures.c80 = 10 * std::log10(early / late);
    return figures;
}

}  // namespace stagehand::system::testing
