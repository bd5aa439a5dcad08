// The weighting filters: the low-frequency poles by the bilinear transform (their warping is far
// below a thousandth of a decibel), the 12.2 kHz pole pair by a section whose magnitude matches
// the analog one at 0 Hz, near the pole frequency and at the Nyquist frequency, so the curve holds
// close to the top of the band instead of falling to zero at the Nyquist frequency.
#include "app/meter/frequency_weighting.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stagehand::meter {
namespace {

// Every row fits the filter's sections: high-pass poles two to a section, then the low-pass pair.
static_assert([] {
    for (const WeightingRow& row : kWeightingTable)
        if (row.highPassCount > row.highPassHz.size() ||
            (row.highPassCount + 1) / 2 + (row.lowPassPairHz > 0 ? 1 : 0) >
                FrequencyWeighting::kMaxSections)
            return false;
    return true;
}());

struct FirstOrder {
    double b0, b1, a1;
};

// s / (s + w) by the bilinear transform.
FirstOrder highPass(double poleHz, double rate) {
    const double k = 2 * rate, w = 2 * std::numbers::pi * poleHz;
    return {k / (k + w), -k / (k + w), (w - k) / (k + w)};
}

Biquad single(FirstOrder p) {
    Biquad s;
    s.b0 = p.b0;
    s.b1 = p.b1;
    s.b2 = 0;
    s.a1 = p.a1;
    s.a2 = 0;
    return s;
}

Biquad product(FirstOrder p, FirstOrder q) {
    Biquad s;
    s.b0 = p.b0 * q.b0;
    s.b1 = p.b0 * q.b1 + p.b1 * q.b0;
    s.b2 = p.b1 * q.b1;
    s.a1 = p.a1 + q.a1;
    s.a2 = p.a1 * q.a1;
    return s;
}

// w² / (s + w)² with matched poles and a numerator fitted to the analog magnitude.
Biquad lowPassPair(double poleHz, double rate) {
    const double pi = std::numbers::pi;
    const double p = std::exp(-2 * pi * poleHz / rate);
    Biquad s;
    s.a1 = -2 * p;
    s.a2 = p * p;
    auto analog = [&](double f) { return 1 / (1 + (f / poleHz) * (f / poleHz)); };
    auto denominatorSquared = [&](double w) {
        return std::norm(1.0 / Biquad{1, 0, 0, s.a1, s.a2}.response(w));
    };
    const double b0Squared = std::pow(1 - p, 4);
    const double b1Squared = std::pow(analog(rate / 2), 2) * std::pow(1 + p, 4);
    // The middle point: the pole, or a quarter of the rate where the pole lies close to the
    // Nyquist frequency (32 kHz), which keeps the curve below 1 kHz within a few thousandths.
    const double fitHz = poleHz <= 0.3 * rate ? poleHz : 0.25 * rate;
    const double wm = 2 * pi * fitHz / rate;
    const double phi1 = std::pow(std::sin(wm / 2), 2), phi0 = 1 - phi1, phi2 = 4 * phi0 * phi1;
    const double target = std::pow(analog(wm * rate / (2 * pi)), 2) * denominatorSquared(wm);
    const double b2Term = (target - b0Squared * phi0 - b1Squared * phi1) / phi2;
    const double r0 = std::sqrt(b0Squared), r1 = std::sqrt(b1Squared);
    const double sum = (r0 + r1) / 2;
    const double difference = std::sqrt(std::max(0.0, sum * sum + b2Term));
    s.b0 = (sum + difference) / 2;
    s.b1 = (r0 - r1) / 2;
    s.b2 = (sum - difference) / 2;
    return s;
}

}  // namespace

std::string weightingLetters(std::string_view lastSeparator, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < kWeightingCount; ++i) {
        if (i > 0) out += i + 1 == kWeightingCount ? lastSeparator : separator;
        out += kWeightingTable[i].letter;
    }
    return out;
}

std::optional<Weighting> weightingFromLetter(std::string_view letter) {
    if (letter.size() != 1) return std::nullopt;
    const char upper =
        letter[0] >= 'a' && letter[0] <= 'z' ? char(letter[0] - 'a' + 'A') : letter[0];
    for (Weighting w : kAllWeightings)
        if (weightingLetter(w) == upper) return w;
    return std::nullopt;
}

std::string reportedLevelName(Weighting weighting, ReportedLevel level) {
    const std::string l = std::string("L") + weightingLetter(weighting);
    switch (level) {
        case kReportLeq:
            return l + "eq";
        case kReportFastMax:
            return l + "Fmax";
        case kReportPeak:
            return l + "peak";
        case kReportExposure:
            return l + "E";
    }
    return l;
}

bool isMeasuringRate(int sampleRate) {
    return std::find(std::begin(kMeasuringRates), std::end(kMeasuringRates), sampleRate) !=
           std::end(kMeasuringRates);
}

std::string measuringRateRefusal(int sampleRate) {
    if (isMeasuringRate(sampleRate)) return {};
    std::string rates;
    for (std::size_t i = 0; i < std::size(kMeasuringRates); ++i) {
        if (i > 0) rates += i + 1 == std::size(kMeasuringRates) ? " or " : ", ";
        rates += std::to_string(kMeasuringRates[i]);
    }
    const std::string rate = "its sample rate " + std::to_string(sampleRate) + " Hz";
    if (sampleRate < kMeasuringRates[0])
        return rate + " is below " + std::to_string(kMeasuringRates[0]) +
               " Hz, too low to hold the weighted range up to 16 kHz (the rates are " + rates +
               " Hz)";
    return rate + " is not one of " + rates + " Hz";
}

double weightingCurveDecibels(Weighting weighting, double f) {
    const WeightingRow& row = weightingRow(weighting);
    double gain = 1;
    for (std::size_t i = 0; i < row.highPassCount; ++i)
        gain *= f / std::hypot(f, row.highPassHz[i]);
    if (row.lowPassPairHz > 0) {
        const double p = row.lowPassPairHz;
        gain *= p * p / (f * f + p * p);
    }
    return 20 * std::log10(gain) - row.gainAt1kHz;
}

FrequencyWeighting::FrequencyWeighting(Weighting weighting, int sampleRate)
    : weighting_(weighting), sampleRate_(sampleRate) {
    const double rate = sampleRate_;
    const WeightingRow& row = weightingRow(weighting);
    for (std::size_t i = 0; i < row.highPassCount; i += 2) {
        const FirstOrder p = highPass(row.highPassHz[i], rate);
        sections_[sectionCount_++] = i + 1 < row.highPassCount
                                         ? product(p, highPass(row.highPassHz[i + 1], rate))
                                         : single(p);
    }
    if (row.lowPassPairHz > 0) sections_[sectionCount_++] = lowPassPair(row.lowPassPairHz, rate);
    if (sectionCount_ > 0) {
        // Fold the gain that puts 1 kHz on the curve into the first section.
        const double at1k = responseDecibels(1000);
        gain_ = std::pow(10.0, (weightingCurveDecibels(weighting, 1000) - at1k) / 20);
        sections_[0].b0 *= gain_;
        sections_[0].b1 *= gain_;
        sections_[0].b2 *= gain_;
    }
}

namespace {

// All sections in one pass over the samples: section k of sample i and section k + 1 of sample
// i - 1 do not wait for each other, so the processor overlaps them.
template <int N>
void runCascade(std::array<Biquad, FrequencyWeighting::kMaxSections>& sections, const double* in,
                double* out, std::size_t count) {
    double s1[N], s2[N];
    for (int k = 0; k < N; ++k) {
        s1[k] = sections[std::size_t(k)].s1;
        s2[k] = sections[std::size_t(k)].s2;
    }
    for (std::size_t i = 0; i < count; ++i) {
        double v = in[i];
        for (int k = 0; k < N; ++k) {
            const Biquad& q = sections[std::size_t(k)];
            const double y = q.b0 * v + s1[k];
            s1[k] = q.b1 * v - q.a1 * y + s2[k];
            s2[k] = q.b2 * v - q.a2 * y;
            v = y;
        }
        out[i] = v;
    }
    for (int k = 0; k < N; ++k) {
        sections[std::size_t(k)].s1 = s1[k];
        sections[std::size_t(k)].s2 = s2[k];
    }
}

}  // namespace

void FrequencyWeighting::run(const double* in, double* out, std::size_t count) {
    static_assert(kMaxSections == 3);
    if (sectionCount_ == 3)
        runCascade<3>(sections_, in, out, count);
    else if (sectionCount_ == 2)
        runCascade<2>(sections_, in, out, count);
    else if (sectionCount_ == 1)
        runCascade<1>(sections_, in, out, count);
    else if (in != out)
        std::copy(in, in + count, out);
}

void FrequencyWeighting::clear() {
    for (Biquad& s : sections_) s.clear();
}

double FrequencyWeighting::responseDecibels(double f) const {
    std::complex<double> h = 1;
    const double w = 2 * std::numbers::pi * f / sampleRate_;
    for (std::size_t i = 0; i < sectionCount_; ++i) h *= sections_[i].response(w);
    return 20 * std::log10(std::abs(h));
}

namespace {

using Sections = std::array<Biquad, FrequencyWeighting::kMaxSections>;

using Pair = double __attribute__((vector_size(16)));

// Two cascades in one pass over the samples, one in each lane of a pair of doubles (the shorter
// one padded with sections that pass the signal unchanged): each lane does the arithmetic of
// runCascade, so either output is that of running its filter alone.
template <int NA, int NB>
void runTwoCascades(Sections& a, Sections& b, const double* in, double* outA, double* outB,
                    std::size_t count) {
    constexpr int N = NA > NB ? NA : NB;
    Pair b0[N], b1[N], b2[N], a1[N], a2[N], z1[N], z2[N];
    for (int k = 0; k < N; ++k) {
        const Biquad pass;  // 1, 0, 0, 0, 0
        const Biquad& p = k < NA ? a[std::size_t(k)] : pass;
        const Biquad& q = k < NB ? b[std::size_t(k)] : pass;
        b0[k] = Pair{p.b0, q.b0};
        b1[k] = Pair{p.b1, q.b1};
        b2[k] = Pair{p.b2, q.b2};
        a1[k] = Pair{p.a1, q.a1};
        a2[k] = Pair{p.a2, q.a2};
        z1[k] = Pair{k < NA ? p.s1 : 0, k < NB ? q.s1 : 0};
        z2[k] = Pair{k < NA ? p.s2 : 0, k < NB ? q.s2 : 0};
    }
    for (std::size_t i = 0; i < count; ++i) {
        Pair v = {in[i], in[i]};
#pragma GCC unroll 3
        for (int k = 0; k < N; ++k) {
            const Pair y = b0[k] * v + z1[k];
            z1[k] = b1[k] * v - a1[k] * y + z2[k];
            z2[k] = b2[k] * v - a2[k] * y;
            v = y;
        }
        outA[i] = v[0];
        outB[i] = v[1];
    }
    for (int k = 0; k < NA; ++k) {
        a[std::size_t(k)].s1 = z1[k][0];
        a[std::size_t(k)].s2 = z2[k][0];
    }
    for (int k = 0; k < NB; ++k) {
        b[std::size_t(k)].s1 = z1[k][1];
        b[std::size_t(k)].s2 = z2[k][1];
    }
}

template <int NA>
void runTwoCascades(Sections& a, Sections& b, std::size_t nb, const double* in, double* outA,
                    double* outB, std::size_t count) {
    if (nb == 3)
        runTwoCascades<NA, 3>(a, b, in, outA, outB, count);
    else if (nb == 2)
        runTwoCascades<NA, 2>(a, b, in, outA, outB, count);
    else
        runTwoCascades<NA, 1>(a, b, in, outA, outB, count);
}

}  // namespace

void runWeightings(std::span<FrequencyWeighting* const> filters, const double* in,
                   double* const* outs, std::size_t count) {
    // The first two with sections go together; the rest on their own.
    std::size_t pair[2] = {filters.size(), filters.size()}, found = 0;
    for (std::size_t i = 0; i < filters.size() && found < 2; ++i)
        if (filters[i]->sectionCount_ > 0) pair[found++] = i;
    for (std::size_t i = 0; i < filters.size(); ++i)
        if (found < 2 || (i != pair[0] && i != pair[1])) filters[i]->run(in, outs[i], count);
    if (found < 2) return;
    FrequencyWeighting& a = *filters[pair[0]];
    FrequencyWeighting& b = *filters[pair[1]];
    double* outA = outs[pair[0]];
    double* outB = outs[pair[1]];
    if (a.sectionCount_ == 3)
        runTwoCascades<3>(a.sections_, b.sections_, b.sectionCount_, in, outA, outB, count);
    else if (a.sectionCount_ == 2)
        runTwoCascades<2>(a.sections_, b.sections_, b.sectionCount_, in, outA, outB, count);
    else
        runTwoCascades<1>(a.sections_, b.sections_, b.sectionCount_, in, outA, outB, count);
}

}  // namespace stagehand::meter
