/*
 * Computes the frequency bands for a resolution, and the labels and axis marks that go with them.
 * One-third octave takes its centres and edges from the meter's functions, so that they match its
 * filter bank; the other widths are worked out from the bands per octave. Names are parsed by
 * comparing with the printed ones, so the two directions agree.
 */
#include "app/rta/rta_bands.h"

#include <cmath>
#include <cstdio>

#include "app/meter/band_filter_design.h"
#include "app/meter/third_octave_bank.h"

namespace stagehand::rta {

int bandsPerOctave(BandResolution resolution) {
    switch (resolution) {
        case BandResolution::Octave:
            return 1;
        case BandResolution::Third:
            return 3;
        case BandResolution::Sixth:
            return 6;
        case BandResolution::Twelfth:
            return 12;
        case BandResolution::TwentyFourth:
            return 24;
    }
    return 3;
}

std::string_view resolutionName(BandResolution resolution) {
    switch (resolution) {
        case BandResolution::Octave:
            return "1/1";
        case BandResolution::Third:
            return "1/3";
        case BandResolution::Sixth:
            return "1/6";
        case BandResolution::Twelfth:
            return "1/12";
        case BandResolution::TwentyFourth:
            return "1/24";
    }
    return "1/3";
}

std::optional<BandResolution> resolutionFromName(std::string_view name) {
    for (BandResolution r : kAllResolutions)
        if (resolutionName(r) == name) return r;
    return std::nullopt;
}

std::vector<Band> rtaBands(BandResolution resolution) {
    std::vector<Band> bands;
    if (resolution == BandResolution::Third) {
        for (int n = meter::kLowestBand; n <= meter::kHighestBand; ++n)
            bands.push_back(
                {meter::bandCentre(n), meter::lowerBandEdge(n), meter::upperBandEdge(n)});
        return bands;
    }
    const int b = bandsPerOctave(resolution);
    // Ratio from centre to edge. The step between centres is its square, so neighbours share an
    // edge.
    const double halfStep = std::pow(10.0, 3.0 / (20.0 * b));
    // Centres from a little below 20 Hz (19.95 Hz is the 20 Hz band) to a little above 20 kHz.
    for (int x = -10 * b; x <= 10 * b; ++x) {
        // Odd b puts a centre on 1 kHz, even b an edge: at 1/6 octave, x = 0 gives 1059 Hz with
        // its lower edge at 1000 Hz.
        const double exponent = b % 2 ? 3.0 * x / (10.0 * b) : 3.0 * (2 * x + 1) / (20.0 * b);
        const double centre = 1000 * std::pow(10.0, exponent);
        // At 1/1 octave this keeps x = -5 to 4, centres from 31.6 Hz to 15.8 kHz.
        if (centre < 19.9 || centre > 20000 * 1.001) continue;
        bands.push_back({centre, centre / halfStep, centre * halfStep});
    }
    return bands;
}

std::string frequencyLabel(double hz) {
    char text[32];
    if (hz >= 1000) {
        const double k = hz / 1000;
        // From 9.995 on, two decimals would round to 10.00, a fourth figure.
        std::snprintf(text, sizeof text, k < 9.995 ? "%.2f kHz" : "%.1f kHz", k);
    } else {
        std::snprintf(text, sizeof text, hz < 99.95 ? "%.1f Hz" : "%.0f Hz", hz);
    }
    return text;
}

std::vector<double> axisFrequencies(double low, double high) {
    static constexpr double kLabels[] = {20,   31.5, 50,   100,   200,  500,
                                         1000, 2000, 5000, 10000, 20000};
    std::vector<double> out;
    // The 0.1 % of slack keeps a mark when a limit is off by a rounding error.
    for (double f : kLabels)
        if (f >= low * 0.999 && f <= high * 1.001) out.push_back(f);
    return out;
}

}  // namespace stagehand::rta
