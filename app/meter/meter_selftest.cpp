#include "app/meter/meter_selftest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "app/meter/band_filter_design.h"
#include "app/meter/statistical_levels.h"
#include "app/meter/third_octave_bank.h"

namespace stagehand::meter {
namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();
constexpr double kTwoPi = 2 * std::numbers::pi;

// ---- The figures the meter is held to: the class 1 figures of IEC 61672-1:2013 for the sound
// level meter and of IEC 61260-1:2014 for the band filters, as the standards tabulate them.

// Design goals of the A and C weightings (dB) at the one-third-octave frequencies 10 Hz ... 20 kHz
// (Z is 0 throughout), and the acceptance limits of a weighting's deviation from them.
constexpr std::array<double, 34> kAWeighting = {
    -70.4, -63.4, -56.7, -50.5, -44.7, -39.4, -34.6, -30.2, -26.2, -22.5, -19.1, -16.1,
    -13.4, -10.9, -8.6,  -6.6,  -4.8,  -3.2,  -1.9,  -0.8,  0.0,   0.6,   1.0,   1.2,
    1.3,   1.2,   1.0,   0.5,   -0.1,  -1.1,  -2.5,  -4.3,  -6.6,  -9.3};
constexpr std::array<double, 34> kCWeighting = {
    -14.3, -11.2, -8.5, -6.2, -4.4, -3.0, -2.0, -1.3, -0.8, -0.5, -0.3, -0.2,
    -0.1,  0.0,   0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  -0.1, -0.2,
    -0.3,  -0.5,  -0.8, -1.3, -2.0, -3.0, -4.4, -6.2, -8.5, -11.2};
constexpr std::array<ToleranceLimits, 34> kClass1 = {{
    {3.0, -kNone}, {2.5, -kNone}, {2.0, -4.0},  {2.0, -2.0},   {2.0, -1.5}, {1.5, -1.5},
    {1.0, -1.0},   {1.0, -1.0},   {1.0, -1.0},  {1.0, -1.0},   {1.0, -1.0}, {1.0, -1.0},
    {1.0, -1.0},   {1.0, -1.0},   {1.0, -1.0},  {1.0, -1.0},   {1.0, -1.0}, {1.0, -1.0},
    {1.0, -1.0},   {1.0, -1.0},   {0.7, -0.7},  {1.0, -1.0},   {1.0, -1.0}, {1.0, -1.0},
    {1.0, -1.0},   {1.0, -1.0},   {1.0, -1.0},  {1.5, -1.5},   {1.5, -2.0}, {1.5, -2.5},
    {2.0, -3.0},   {2.0, -5.0},   {2.5, -16.0}, {3.0, -kNone},
}};
// At 1 kHz the C- and Z-weighted levels agree with the A-weighted one within this.
constexpr double kWeightingAgreementAt1kHz = 0.2;

// Responses to 4 kHz tone bursts re the steady level: F and S maxima and the exposure level
// (none for S below 2 ms), with the acceptance limits by burst duration.
struct BurstFigure {
    double ms, fast, slow, exposure, lower, upper;
};
constexpr BurstFigure kBursts[] = {
    {1000, 0.0, -2.0, 0.0, -0.5, 0.5},     {500, -0.1, -4.1, -3.0, -0.5, 0.5},
    {200, -1.0, -7.4, -7.0, -0.5, 0.5},    {100, -2.6, -10.2, -10.0, -1.0, 1.0},
    {50, -4.8, -13.1, -13.0, -1.0, 1.0},   {20, -8.3, -17.0, -17.0, -1.0, 1.0},
    {10, -11.1, -20.0, -20.0, -1.0, 1.0},  {5, -14.1, -23.0, -23.0, -1.0, 1.0},
    {2, -18.0, -27.0, -27.0, -1.5, 1.0},   {1, -21.0, kNone, -30.0, -2.0, 1.0},
    {0.5, -24.0, kNone, -33.0, -2.5, 1.0}, {0.25, -27.0, kNone, -36.0, -3.0, 1.0},
};

// C-weighted peak levels of short tones re the steady C-weighted level of the same tone.
struct PeakFigure {
    const char* item;
    double frequency, cycles, phase, expected, limit;
};
constexpr PeakFigure kPeaks[] = {
    {"one cycle 8 kHz", 8000, 1, 0, 3.4, 2.4},
    {"positive half cycle 500 Hz", 500, 0.5, 0, 2.4, 1.0},
    {"negative half cycle 500 Hz", 500, 0.5, std::numbers::pi, 2.4, 1.0},
};

// Decay rates of the F and S time weightings (dB/s) and their limits.
struct DecayFigure {
    const char* test;
    bool fast;
    double rate, lower, upper;
};
constexpr DecayFigure kDecays[] = {{"F decay", true, 34.7, -3.7, 3.8},
                                   {"S decay", false, 4.3, -0.7, 0.8}};

// Level linearity over the range, and for a 1 dB step.
constexpr double kLinearityLimit = 0.8, kStepLimit = 0.3;

// Band filter mask: limits of the relative attenuation (dB) at breakpoints given on the octave
// scale as G^x (G = 10^0.3), mapped onto one-third-octave bands.
struct MaskPoint {
    double exponent, lower, upper;
};
constexpr MaskPoint kBandMask[] = {
    {0, -0.4, 0.4},       {1.0 / 8, -0.4, 0.5}, {1.0 / 4, -0.4, 0.7},
    {3.0 / 8, -0.4, 1.4}, {1.0 / 2, 1.2, 5.3},  {1, 16.6, kNone},
    {2, 40.5, kNone},     {3, 60.0, kNone},     {4, 70.0, kNone},
};

// ---- Signals and helpers

std::vector<float> sine(double frequency, double amplitude, double seconds, int rate,
                        double phase = 0) {
    std::vector<float> out(std::size_t(std::llround(seconds * rate)));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = float(amplitude * std::sin(kTwoPi * frequency * double(i) / rate + phase));
    return out;
}

void appendSilence(std::vector<float>& signal, double seconds, int rate) {
    signal.resize(signal.size() + std::size_t(std::llround(seconds * rate)), 0.0f);
}

// Whole periods of a tone lasting at least `seconds`.
double wholePeriods(double frequency, double seconds) {
    return std::ceil(seconds * frequency) / frequency;
}

SelfTestRow row(std::string test, std::string item, double measured, double expected, double lower,
                double upper) {
    const double d = measured - expected;
    return {std::move(test), std::move(item),         measured, expected, lower,
            upper,           d >= lower && d <= upper};
}

// A number as "%g" writes it, and one with a sign and one decimal.
std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}
std::string signedTenths(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f", value);
    return text;
}

std::string weightingTest(Weighting w, const char* what) {
    return std::string(1, weightingLetter(w)) + what;
}

MeterSettings plainMeter(int rate) {
    MeterSettings s;
    s.sampleRate = rate;
    s.bands = false;
    return s;
}

double designGoal(Weighting w, int n) {
    const auto i = std::size_t(n + 20);
    return w == Weighting::A ? kAWeighting[i] : w == Weighting::C ? kCWeighting[i] : 0.0;
}

// ---- Frequency weightings: the gain for a steady sine, after the filter has settled.

double weightingGain(const MeterParts& parts, Weighting w, double f, int rate) {
    const auto settle = std::size_t(std::max(0.5 * rate, 10 * rate / f));
    const auto measure = std::size_t(std::llround(wholePeriods(f, 1.0) * rate));
    std::vector<double> x(settle + measure);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = std::sin(kTwoPi * f * double(i) / rate);
    const std::vector<double> y = parts.weight(w, rate, x);
    double in = 0, out = 0;
    for (std::size_t i = settle; i < x.size() && i < y.size(); ++i) {
        in += x[i] * x[i];
        out += y[i] * y[i];
    }
    return out > 0 ? 10 * std::log10(out / in) : -kNone;
}

void frequencyWeightings(std::vector<SelfTestRow>& rows, const MeterParts& parts, int rate) {
    // The tracking row's range: up to 12.5 kHz, and up to 0.3 of the rate (8 kHz at 32 kHz,
    // where the 12.2 kHz pole lies close to the Nyquist frequency).
    int trackedTo = 11;
    while (bandCentre(trackedTo) > 0.3 * rate) --trackedTo;
    double at1kHz[3] = {};
    for (Weighting w : kAllWeightings) {
        double worst = 0;  // the largest deviation in the tracking range
        for (int n = -20; n <= 13; ++n) {
            if (bandCentre(n) >= 0.5 * rate) continue;  // 20 kHz at 32 kHz
            const double gain = weightingGain(parts, w, bandCentre(n), rate);
            const ToleranceLimits t = weightingTolerance(n);
            rows.push_back(row(weightingTest(w, " weighting"),
                               shortNumber(nominalBandCentre(n)) + " Hz", gain, designGoal(w, n),
                               t.lower, t.upper));
            const double deviation = gain - designGoal(w, n);
            if (n <= trackedTo && !(std::fabs(deviation) <= std::fabs(worst))) worst = deviation;
            if (n == 0) at1kHz[std::size_t(w)] = gain;
        }
        // The meter's filters hold the design goals within the tables' rounding and a little
        // more in the tracking range; a wrong pole or gain that stays inside the acceptance
        // limits still shows here.
        rows.push_back(
            row(weightingTest(w, " tracking"),
                "worst 10 Hz-" + shortNumber(nominalBandCentre(trackedTo) / 1000) + " kHz", worst,
                0, -0.2, 0.2));
    }
    const double z = at1kHz[std::size_t(Weighting::Z)];
    for (Weighting w : {Weighting::A, Weighting::C})
        rows.push_back(row("At 1 kHz", std::string(1, weightingLetter(w)) + " re Z",
                           at1kHz[std::size_t(w)] - z, 0, -kWeightingAgreementAt1kHz,
                           kWeightingAgreementAt1kHz));
}

// ---- The meter: levels of generated signals.

// The levels of a steady tone over whole periods after `settle` seconds of it (the filters
// and time weightings go on from there; the integrators start over).
WeightedLevels steadyLevels(const MeterParts& parts, MeterSettings settings, Weighting w,
                            double frequency, double amplitude, double settle = 0.5) {
    const int rate = settings.sampleRate;
    const std::vector<float> tone =
        sine(frequency, amplitude, settle + wholePeriods(frequency, 1), rate);
    const auto lead = std::size_t(std::llround(settle * rate));
    auto meter = parts.meter(settings);
    meter->process(std::span(tone).first(lead));
    meter->restart();
    meter->process(std::span(tone).subspan(lead));
    return meter->levels(w);
}

void levelScale(std::vector<SelfTestRow>& rows, const MeterParts& parts, int rate) {
    // An uncalibrated reading is 10·log10 of the mean square: a sine of amplitude 0.5 at
    // -9.03 dB, on every time weighting.
    const double expected = 20 * std::log10(0.5 / std::numbers::sqrt2);
    const WeightedLevels z = steadyLevels(parts, plainMeter(rate), Weighting::Z, 1000, 0.5, 8);
    rows.push_back(row("Level", "LZeq 1 kHz at -6 dBFS", z.leq, expected, -0.1, 0.1));
    rows.push_back(row("Level", "LZF 1 kHz at -6 dBFS", z.fast, expected, -0.1, 0.1));
    rows.push_back(row("Level", "LZS 1 kHz at -6 dBFS", z.slow, expected, -0.1, 0.1));
    // A calibration offset adds to every level once.
    MeterSettings calibrated = plainMeter(rate);
    calibrated.calibrationOffset = 100;
    const WeightedLevels c = steadyLevels(parts, calibrated, Weighting::Z, 1000, 0.5);
    rows.push_back(row("Level", "LZeq with 100 dB offset", c.leq, expected + 100, -0.1, 0.1));
}

void decayRates(std::vector<SelfTestRow>& rows, const MeterParts& parts, int rate) {
    for (const DecayFigure& d : kDecays) {
        // After a settled 4 kHz tone, the fall of the time-weighted level between two moments
        // of the silence that follows (well inside the range, past the first instant).
        const double tone = d.fast ? 2 : 8, from = d.fast ? 0.1 : 0.5, to = d.fast ? 0.6 : 3.5;
        std::vector<float> signal = sine(4000, 0.5, tone, rate);
        appendSilence(signal, from, rate);
        auto meter = parts.meter(plainMeter(rate));
        meter->process(signal);
        const WeightedLevels first = meter->levels(Weighting::A);
        std::vector<float> rest;
        appendSilence(rest, to - from, rate);
        meter->process(rest);
        const WeightedLevels second = meter->levels(Weighting::A);
        const double drop = d.fast ? first.fast - second.fast : first.slow - second.slow;
        rows.push_back(
            row(d.test, "dB/s after 4 kHz", drop / (to - from), d.rate, d.lower, d.upper));
    }
}

void toneBursts(std::vector<SelfTestRow>& rows, const MeterParts& parts, int rate) {
    const double amplitude = 0.5;
    const double steady = steadyLevels(parts, plainMeter(rate), Weighting::A, 4000, amplitude).leq;
    for (const BurstFigure& b : kBursts) {
        std::vector<float> signal;
        appendSilence(signal, 0.1, rate);
        const std::vector<float> burst = sine(4000, amplitude, b.ms / 1000, rate);
        signal.insert(signal.end(), burst.begin(), burst.end());
        appendSilence(signal, 2.0, rate);
        auto meter = parts.meter(plainMeter(rate));
        meter->process(signal);
        const WeightedLevels l = meter->levels(Weighting::A);
        const std::string item = shortNumber(b.ms) + " ms";
        rows.push_back(row("F burst", item, l.fastMax - steady, b.fast, b.lower, b.upper));
        if (std::isfinite(b.slow))
            rows.push_back(row("S burst", item, l.slowMax - steady, b.slow, b.lower, b.upper));
        rows.push_back(row("LAE burst", item, l.exposure - steady, b.exposure, b.lower, b.upper));
    }
}

void linearity(std::vector<SelfTestRow>& rows, const MeterParts& parts, int rate) {
    const double top = 0.9;
    auto level = [&](double dropDb) {
        return steadyLevels(parts, plainMeter(rate), Weighting::A, 8000,
                            top * std::pow(10.0, -dropDb / 20))
            .leq;
    };
    const double reference = level(0);
    for (int drop = 0; drop <= 60; drop += 5) {
        char item[32];
        std::snprintf(item, sizeof item, "%d dB at 8 kHz", -drop);
        rows.push_back(row("Linearity", item, level(drop), reference - drop, -kLinearityLimit,
                           kLinearityLimit));
    }
    rows.push_back(
        row("Linearity", "1 dB step at -60 dB", level(59) - level(60), 1, -kStepLimit, kStepLimit));
}

void peaks(std::vector<SelfTestRow>& rows, const MeterParts& parts, int rate) {
    const double amplitude = 0.5;
    for (const PeakFigure& p : kPeaks) {
        const double steady =
            steadyLevels(parts, plainMeter(rate), Weighting::C, p.frequency, amplitude).leq;
        // One stream, as a measurement sees it: the burst is not cut from the silence around it.
        std::vector<float> signal;
        appendSilence(signal, 0.1, rate);
        const std::vector<float> burst =
            sine(p.frequency, amplitude, p.cycles / p.frequency, rate, p.phase);
        signal.insert(signal.end(), burst.begin(), burst.end());
        appendSilence(signal, 0.1, rate);
        auto meter = parts.meter(plainMeter(rate));
        meter->process(signal);
        rows.push_back(row("C peak", p.item, meter->levels(Weighting::C).peak - steady, p.expected,
                           -p.limit, p.limit));
    }
    // A steady sine's peak stands 3.01 dB (the square root of 2) above its mean square level.
    for (double f : {100.0, 1000.0, 8000.0}) {
        const WeightedLevels l = steadyLevels(parts, plainMeter(rate), Weighting::C, f, amplitude);
        rows.push_back(row("C peak", "steady sine " + shortNumber(f) + " Hz", l.peak - l.leq,
                           20 * std::log10(std::numbers::sqrt2), -0.2, 0.2));
    }
}

// ---- Statistics: percentiles of a known series, worked out by sorting it.

void statistics(std::vector<SelfTestRow>& rows, const MeterParts& parts) {
    // Levels spread evenly over 40 ... 90 dB in a scrambled order.
    std::vector<double> levels(1000);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double spread = double(i) * 0.6180339887498949;
        levels[i] = 40 + 50 * (spread - std::floor(spread));
    }
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    for (double percent : {10.0, 50.0, 90.0}) {
        // The level that `percent` of the series reaches or exceeds.
        const auto k = std::size_t(std::ceil(percent / 100 * double(sorted.size()))) - 1;
        rows.push_back(row("Statistics", "L" + shortNumber(percent) + " of 40-90 dB",
                           parts.exceeded(levels, percent), sorted[k], -0.1, 0.1));
    }
}

// ---- Dose: a steady level for a known time gives a known share of the daily allowance.

void dose(std::vector<SelfTestRow>& rows, const MeterParts& parts, int rate) {
    struct Case {
        const char* item;
        DoseCriterion criterion;
        double level;  // calibrated A-weighted level of the tone
    };
    const Case cases[] = {{"8 h of 94 dB, 85/3 (%)", kDose85Exchange3, 94},
                          {"8 h of 97 dB, 90/5 (%)", kDose90Exchange5, 97},
                          {"8 h of 78 dB, 90/5 over 80", kDose90Exchange5, 78}};
    const double seconds = 2, amplitude = 0.5;
    const double toneLevel = 20 * std::log10(amplitude / std::numbers::sqrt2);
    for (const Case& c : cases) {
        MeterSettings settings = plainMeter(rate);
        settings.dose = c.criterion;
        settings.calibrationOffset = c.level - toneLevel;
        auto meter = parts.meter(settings);
        meter->process(sine(1000, amplitude, 0.5, rate));
        meter->restart();
        meter->process(sine(1000, amplitude, seconds, rate));
        // Projected over the criterion's day: 100 % at the criterion level, doubling with each
        // exchange rate above it; nothing below the threshold.
        const double laeq = meter->levels(Weighting::A).leq;
        const double day = c.criterion.criterionHours * 3600;
        const double expected =
            laeq >= c.criterion.thresholdLevel
                ? 100 * std::exp2((laeq - c.criterion.criterionLevel) / c.criterion.exchangeRate)
                : 0.0;
        const double limit = std::max(0.01 * expected, 0.01);
        rows.push_back(
            row("Dose", c.item, meter->dosePercent() * day / seconds, expected, -limit, limit));
        if (c.level == 94) {
            // The meter's own statistics of that steady tone: every percentile is its level.
            for (double percent : {10.0, 50.0, 90.0})
                rows.push_back(row("Statistics", "L" + shortNumber(percent) + " of a steady tone",
                                   meter->statisticalLevel(percent), laeq, -0.2, 0.2));
        }
    }
}

// ---- The band bank against the filter mask, on three bands of different octave stages.

double maskFrequencyRatio(double exponent) {
    const double g = std::pow(10.0, 0.3);
    const double octave = std::pow(g, std::fabs(exponent));
    const double ratio = 1 + (std::pow(g, 1.0 / 6) - 1) / (std::sqrt(g) - 1) * (octave - 1);
    return exponent >= 0 ? ratio : 1 / ratio;
}

void bandMask(std::vector<SelfTestRow>& rows, const MeterParts& parts, int rate) {
    const double amplitude = 0.5;
    for (int n : {-10, 0, 12}) {               // 100 Hz, 1 kHz, 16 kHz
        if (bandStage(n, rate) < 0) continue;  // 16 kHz at 32 kHz
        const double centre = bandCentre(n);
        const auto band = std::size_t(n - kLowestBand);
        for (int side : {-1, 1}) {
            for (const MaskPoint& m : kBandMask) {
                if (side < 0 && m.exponent == 0) continue;
                const double f = centre * maskFrequencyRatio(side * m.exponent);
                if (f >= 0.45 * rate) continue;
                // Faded in over the settling time, which covers the band filter's ring-down at
                // the band's own bandwidth; measured over whole periods after it.
                const double settle = std::max(0.1, 40 / centre);
                const double measure = wholePeriods(f, std::max(0.1, 20 / centre));
                std::vector<float> signal = sine(f, amplitude, settle + measure, rate);
                const auto fade = std::size_t(settle * rate / 2);
                for (std::size_t i = 0; i < fade; ++i)
                    signal[i] *=
                        float(0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(fade)));
                const auto start = std::size_t(std::llround(settle * rate));
                const double bandMs = parts.bands(rate, signal, start)[band];
                const double attenuation =
                    bandMs > 0 ? -10 * std::log10(bandMs / (amplitude * amplitude / 2)) : kNone;
                char item[40];
                std::snprintf(item, sizeof item, "%g Hz band at %.0f Hz", nominalBandCentre(n), f);
                rows.push_back(row("Band mask", item, attenuation, 0, m.lower, m.upper));
            }
        }
    }
}

}  // namespace

MeterParts meterParts() {
    MeterParts parts;
    parts.weight = [](Weighting w, int rate, std::span<const double> signal) {
        FrequencyWeighting filter(w, rate);
        std::vector<double> out(signal.size());
        filter.run(signal.data(), out.data(), signal.size());
        return out;
    };
    parts.bands = [](int rate, std::span<const float> signal, std::size_t settle) {
        ThirdOctaveBank bank(rate);
        settle = std::min(settle, signal.size());
        bank.process(signal.data(), settle);
        bank.clearSums();
        bank.process(signal.data() + settle, signal.size() - settle);
        std::array<double, kBandCount> out{};
        for (std::size_t b = 0; b < kBandCount; ++b) out[b] = bank.meanSquare(b);
        return out;
    };
    parts.exceeded = [](std::span<const double> levels, double percent) {
        StatisticalLevels statistics;
        for (double level : levels) statistics.add(level);
        return statistics.exceeded(percent);
    };
    parts.meter = [](const MeterSettings& settings) {
        return std::make_unique<SoundLevelMeter>(settings);
    };
    return parts;
}

ToleranceLimits weightingTolerance(int n) {
    return kClass1[std::size_t(std::clamp(n, -20, 13) + 20)];
}

std::vector<SelfTestRow> runSelfTest(int sampleRate, const MeterParts& parts) {
    std::vector<SelfTestRow> rows;
    frequencyWeightings(rows, parts, sampleRate);
    levelScale(rows, parts, sampleRate);
    decayRates(rows, parts, sampleRate);
    toneBursts(rows, parts, sampleRate);
    linearity(rows, parts, sampleRate);
    peaks(rows, parts, sampleRate);
    statistics(rows, parts);
    dose(rows, parts, sampleRate);
    bandMask(rows, parts, sampleRate);
    return rows;
}

std::vector<SelfTestRow> runSelfTest(int sampleRate) {
    return runSelfTest(sampleRate, meterParts());
}

bool allPass(const std::vector<SelfTestRow>& rows) {
    for (const SelfTestRow& r : rows)
        if (!r.pass) return false;
    return !rows.empty();
}

std::string formatSelfTest(const std::vector<SelfTestRow>& rows, int sampleRate) {
    std::string out;
    char line[200];
    std::snprintf(line, sizeof line, "Self-test at %d Hz\n%-12s %-28s %10s %10s %9s  %-15s %s\n",
                  sampleRate, "test", "item", "measured", "expected", "deviation", "limits",
                  "result");
    out += line;
    int failed = 0;
    for (const SelfTestRow& r : rows) {
        char limits[40];
        std::snprintf(limits, sizeof limits, "%s/%s",
                      std::isfinite(r.lower) ? signedTenths(r.lower).c_str() : "none",
                      std::isfinite(r.upper) ? signedTenths(r.upper).c_str() : "none");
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
