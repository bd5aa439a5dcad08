// Builds the band-edge tables from their fractional-octave rules, once, on first use.
// Main or any thread: the build runs under the language's one-time initialisation.
#include "app/signal/band_tables.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "app/signal/frequency.h"

namespace stagehand {
namespace {

constexpr float kLowest = Frequency::LowestAudibleFrequency;
constexpr float kHighest = Frequency::HighestAudibleFrequency;

constexpr std::size_t kBandOptionCount = 8;

// One geometric series of band edges: base × 2^(k / stepsPerOctave) for k = firstStep ...
struct OctaveRule {
    double base;
    int stepsPerOctave;
    int firstStep;
};

// Fills every entry of `edges` by the rule, computed in double and stored as float.
void fillByRule(std::span<float> edges, OctaveRule rule) {
    int step = rule.firstStep;
    for (float& edge : edges) {
        const double exponent = static_cast<double>(step) / rule.stepsPerOctave;
        edge = static_cast<float>(rule.base * std::exp2(exponent));
        ++step;
    }
}

// A table whose first and last entries are the audible limits and whose inner entries follow
// the rule.
template <std::size_t N>
std::array<float, N> audibleTable(OctaveRule rule) {
    std::array<float, N> edges{};
    edges.front() = kLowest;
    edges.back() = kHighest;
    fillByRule(std::span<float>(edges).subspan(1, N - 2), rule);
    return edges;
}

// A table whose every entry follows the rule.
template <std::size_t N>
std::array<float, N> ruleTable(OctaveRule rule) {
    std::array<float, N> edges{};
    fillByRule(edges, rule);
    return edges;
}

// A third of an octave above 1 kHz, the anchor of the whole- and half-octave tables. A
// function, not a constant, so it is ready whenever the tables are first built.
double thirdOctaveAbove1k() {
    return 1000.0 * std::exp2(1.0 / 3.0);
}

struct Tables {
    std::array<float, 2> fullRange{kLowest, kHighest};
    std::array<float, 8> standardRanges{kLowest, 60.0f,   250.0f,  500.0f,
                                        2000.0f, 4000.0f, 6000.0f, kHighest};
    std::array<float, 11> oneOctave = audibleTable<11>({thirdOctaveAbove1k(), 1, -5});
    std::array<float, 21> oneHalfOctave = audibleTable<21>({thirdOctaveAbove1k(), 2, -11});
    std::array<float, 31> oneThirdOctave = audibleTable<31>({1000.0, 3, -16});
    std::array<float, 61> oneSixthOctave = audibleTable<61>({1000.0, 6, -33});
    std::array<float, 121> oneTwelvethOctave = audibleTable<121>({1000.0, 12, -67});
    // Equal-tempered semitones around concert pitch; the last edge lies above the audible range.
    std::array<float, 122> a440 = ruleTable<122>({440.0, 12, -54});

    // Indexed by BandOption.
    std::array<std::span<const float>, kBandOptionCount> byOption{
        fullRange,      standardRanges, oneOctave,         oneHalfOctave,
        oneThirdOctave, oneSixthOctave, oneTwelvethOctave, a440};
};

const Tables& tables() {
    static const Tables built;
    return built;
}

constexpr std::array<FrequencyRange, 9> kRangePresets{{
    {0.0f, 0.0f},         // Custom
    {kLowest, kHighest},  // FullRange
    {kLowest, 60.0f},     // SubBass
    {60.0f, 250.0f},      // Bass
    {250.0f, 500.0f},     // LowMidrange
    {500.0f, 2000.0f},    // Midrange
    {2000.0f, 4000.0f},   // HighMidrange
    {4000.0f, 6000.0f},   // Presence
    {6000.0f, kHighest},  // Brilliance
}};

}  // namespace

std::span<const float> BandEdgeTables::operator[](BandOption option) const {
    const auto index = static_cast<std::size_t>(option);
    if (index >= kBandOptionCount) return {};
    return tables().byOption[index];
}

FrequencyRange RangePresetTable::operator[](FrequencyRangeOption option) const {
    const auto index = static_cast<std::size_t>(option);
    if (index >= kRangePresets.size()) return kRangePresets[0];
    return kRangePresets[index];
}

}  // namespace stagehand
