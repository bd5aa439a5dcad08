#include "app/meter/meter_selftest.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <span>

#include "app/meter/band_filter_design.h"
#include "app/meter/frequency_weighting.h"
#include "app/meter/sound_level_meter.h"

namespace stagehand::meter {
namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();
constexpr double kTwoPi = 2 * std::numbers::pi;

// Class 1 tolerance limits by one-third-octave frequency from 10 Hz to 20 kHz.
constexpr ToleranceLimits kClass1[] = {
    {3.5, -kNone}, {3.0, -kNone}, {2.5, -4.5},  {2.5, -2.5},   {2.5, -2.0}, {2.0, -2.0},
    {1.5, -1.5},   {1.5, -1.5},   {1.5, -1.5},  {1.5, -1.5},   {1.5, -1.5}, {1.5, -1.5},
    {1.5, -1.5},   {1.5, -1.5},   {1.4, -1.4},  {1.4, -1.4},   {1.4, -1.4}, {1.4, -1.4},
    {1.4, -1.4},   {1.4, -1.4},   {1.1, -1.1},  {1.4, -1.4},   {1.6, -1.6}, {1.6, -1.6},
    {1.6, -1.6},   {1.6, -1.6},   {1.6, -1.6},  {2.1, -2.1},   {2.1, -2.6}, {2.1, -3.1},
    {2.6, -3.6},   {3.0, -6.0},   {3.5, -17.0}, {4.0, -kNone},
};

std::vector<float> sine(double frequency, double amplitude, double seconds, int rate,
                        double phase = 0) {
    std::vector<float> out(std::size_t(std::llround(seconds * rate)));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = float(amplitude * std::sin(kTwoPi * frequency * double(i) / rate + phase));
    return out;
}

std::vector<float> silence(double seconds, int rate) {
    return std::vector<float>(std::size_t(std::llround(seconds * rate)), 0.0f);
}

SelfTestRow row(std::string test, std::string item, double measured, double expected, double lower,
                double upper) {
    const double d = measured - expected;
    return {std::move(test), std::move(item),         measured, expected, lower,
            upper,           d >= lower && d <= upper};
}

std::string hertz(double f) {
    char text[32];
    std::snprintf(text, sizeof text, "%g Hz", f);
    return text;
}

std::string milliseconds(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%g ms", ms);
    return text;
}

MeterSettings plainMeter(int rate) {
    MeterSettings s;
    s.sampleRate = rate;
    s.bands = false;
    return s;
}

// Gain of the weighting filter for a steady sine, over whole periods after it has settled.
double weightingGain(Weighting weighting, double f, int rate) {
    FrequencyWeighting filter(weighting, rate);
    const double period = rate / f;
    const auto settle = std::size_t(std::max(0.5 * rate, 10 * period));
    const auto measure = std::size_t(std::llround(std::ceil(rate / period) * period));
    double in = 0, out = 0;
    std::vector<double> x(settle + measure);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = std::sin(kTwoPi * f * double(i) / rate);
    std::vector<double> y(x.size());
    filter.run(x.data(), y.data(), x.size());
    for (std::size_t i = settle; i < x.size(); ++i) {
        in += x[i] * x[i];
        out += y[i] * y[i];
    }
    return 10 * std::log10(out / in);
}

void frequencyWeightings(std::vector<SelfTestRow>& rows, int rate) {
    for (Weighting w : kAllWeightings) {
        const std::string test = std::string(1, weightingLetter(w)) + " weighting";
        for (int n = -20; n <= 13; ++n) {
            const double f = bandCentre(n);
            const ToleranceLimits t = weightingTolerance(n);
            rows.push_back(row(test, hertz(nominalBandCentre(n)), weightingGain(w, f, rate),
                               weightingCurveDecibels(w, f), t.lower, t.upper));
        }
    }
}

void decayRates(std::vector<SelfTestRow>& rows, int rate) {
    struct Case {
        const char* name;
        bool fast;
        double settle, from, to, expected, lower, upper;
    };
    const double decibelsPerNeper = 10 * std::log10(std::exp(1.0));
    const Case cases[] = {
        {"F decay", true, 2, 0.1, 0.6, decibelsPerNeper / 0.125, -3.7, 3.8},
        {"S decay", false, 8, 0.5, 3.5, decibelsPerNeper / 1.0, -0.7, 0.8},
    };
    for (const Case& c : cases) {
        SoundLevelMeter meter(plainMeter(rate));
        meter.process(sine(4000, 0.5, c.settle, rate));
        meter.process(silence(c.from, rate));
        const WeightedLevels first = meter.levels(Weighting::A);
        meter.process(silence(c.to - c.from, rate));
        const WeightedLevels second = meter.levels(Weighting::A);
        const double drop = c.fast ? first.fast - second.fast : first.slow - second.slow;
        rows.push_back(
            row(c.name, "dB/s after 4 kHz", drop / (c.to - c.from), c.expected, c.lower, c.upper));
    }
}

double steadyLevel(Weighting w, double frequency, double amplitude, int rate) {
    SoundLevelMeter meter(plainMeter(rate));
    meter.process(sine(frequency, amplitude, 0.5, rate));
    meter.reset();
    const double period = rate / frequency;
    meter.process(sine(frequency, amplitude, std::round(2 * frequency) * period / rate, rate));
    return meter.levels(w).leq;
}

void toneBursts(std::vector<SelfTestRow>& rows, int rate) {
    const double amplitude = 0.5;
    const double steady = steadyLevel(Weighting::A, 4000, amplitude, rate);
    struct Tolerance {
        double ms, lower, upper;
    };
    const Tolerance bursts[] = {{1000, -0.5, 0.5}, {500, -0.5, 0.5}, {200, -0.5, 0.5},
                                {100, -1.0, 1.0},  {50, -1.0, 1.0},  {20, -1.0, 1.0},
                                {10, -1.0, 1.0},   {5, -1.0, 1.0},   {2, -1.5, 1.0},
                                {1, -2.0, 1.0},    {0.5, -2.5, 1.0}, {0.25, -3.0, 1.0}};
    for (const Tolerance& b : bursts) {
        SoundLevelMeter meter(plainMeter(rate));
        meter.process(silence(0.1, rate));
        meter.process(sine(4000, amplitude, b.ms / 1000, rate));
        meter.process(silence(2.0, rate));
        const WeightedLevels l = meter.levels(Weighting::A);
        const double t = b.ms / 1000;
        rows.push_back(row("F burst", milliseconds(b.ms), l.fastMax - steady,
                           10 * std::log10(1 - std::exp(-t / 0.125)), b.lower, b.upper));
        if (b.ms >= 2)
            rows.push_back(row("S burst", milliseconds(b.ms), l.slowMax - steady,
                               10 * std::log10(1 - std::exp(-t / 1.0)), b.lower, b.upper));
        rows.push_back(row("LAE burst", milliseconds(b.ms), l.exposure - steady, 10 * std::log10(t),
                           b.lower, b.upper));
    }
}

void linearity(std::vector<SelfTestRow>& rows, int rate) {
    const double top = 0.9;
    const double reference = steadyLevel(Weighting::A, 8000, top, rate);
    for (int drop = 0; drop <= 60; drop += 5) {
        const double level =
            steadyLevel(Weighting::A, 8000, top * std::pow(10.0, -drop / 20.0), rate);
        char item[32];
        std::snprintf(item, sizeof item, "%d dB at 8 kHz", -drop);
        rows.push_back(row("Linearity", item, level, reference - drop, -0.8, 0.8));
    }
    // One-decibel steps at the bottom of the range.
    const double bottom = steadyLevel(Weighting::A, 8000, top * std::pow(10.0, -59.0 / 20), rate);
    const double below = steadyLevel(Weighting::A, 8000, top * std::pow(10.0, -60.0 / 20), rate);
    rows.push_back(row("Linearity", "1 dB step at -60 dB", bottom - below, 1, -0.3, 0.3));
}

void cPeaks(std::vector<SelfTestRow>& rows, int rate) {
    struct Case {
        const char* item;
        double frequency, cycles, phase, expected, tolerance;
    };
    const Case cases[] = {
        {"one cycle 8 kHz", 8000, 1, 0, 3.4, 2.4},
        {"positive half cycle 500 Hz", 500, 0.5, 0, 2.4, 1.4},
        {"negative half cycle 500 Hz", 500, 0.5, std::numbers::pi, 2.4, 1.4},
    };
    const double amplitude = 0.5;
    for (const Case& c : cases) {
        const double steady = steadyLevel(Weighting::C, c.frequency, amplitude, rate);
        // One stream, as a measurement sees it: the burst is not cut from the silence around
        // it, so no block of the meter ends on the burst's edges.
        std::vector<float> signal = silence(0.1, rate);
        const std::vector<float> burst =
            sine(c.frequency, amplitude, c.cycles / c.frequency, rate, c.phase);
        signal.insert(signal.end(), burst.begin(), burst.end());
        signal.resize(signal.size() + std::size_t(rate / 10), 0.0f);
        SoundLevelMeter meter(plainMeter(rate));
        meter.process(signal);
        rows.push_back(row("C peak", c.item, meter.levels(Weighting::C).peak - steady, c.expected,
                           -c.tolerance, c.tolerance));
    }
}

}  // namespace

ToleranceLimits weightingTolerance(int n) {
    return kClass1[std::size_t(std::clamp(n, -20, 13) + 20)];
}

std::vector<SelfTestRow> runSelfTest(int sampleRate) {
    std::vector<SelfTestRow> rows;
    frequencyWeightings(rows, sampleRate);
    decayRates(rows, sampleRate);
    toneBursts(rows, sampleRate);
    linearity(rows, sampleRate);
    cPeaks(rows, sampleRate);
    return rows;
}

bool allPass(const std::vector<SelfTestRow>& rows) {
    for (const SelfTestRow& r : rows)
        if (!r.pass) return false;
    return !rows.empty();
}

std::string formatSelfTest(const std::vector<SelfTestRow>& rows, int sampleRate) {
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "Self-test at %d Hz\n%-12s %-28s %10s %10s %9s  %-15s %s\n",
                  sampleRate, "test", "item", "measured", "expected", "deviation", "limits",
                  "result");
    out += line;
    int failed = 0;
    for (const SelfTestRow& r : rows) {
        char limits[40];
        if (std::isfinite(r.lower))
            std::snprintf(limits, sizeof limits, "%+.1f/%+.1f", r.lower, r.upper);
        else
            std::snprintf(limits, sizeof limits, "none/%+.1f", r.upper);
        std::snprintf(line, sizeof line, "%-12s %-28s %10.3f %10.3f %+9.3f  %-15s %s\n",
                      r.test.c_str(), r.item.c_str(), r.measured, r.expected,
                      r.measured - r.expected, limits, r.pass ? "pass" : "FAIL");
        out += line;
        failed += r.pass ? 0 : 1;
    }
    std::snprintf(line, sizeof line, "%zu checks, %d failed: %s\n", rows.size(), failed,
                  failed == 0 ? "pass" : "FAIL");
    out += line;
    return out;
}

}  // namespace stagehand::meter
