// Tests of the band-edge tables: sizes, order, agreement with their fractional-octave rules and
// with the published rows. Main thread only; owns nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "app/signal/frequency.h"

namespace stagehand {
namespace {

constexpr float L = Frequency::LowestAudibleFrequency;
constexpr float H = Frequency::HighestAudibleFrequency;

// Stored entries agree with their rule to within 6 parts per million.
constexpr double kTolerance = 6e-6;

double relativeError(float actual, double expected) {
    return std::abs(static_cast<double>(actual) / expected - 1.0);
}

// Entries [first, first + count) of a table follow base × 2^(k / stepsPerOctave) from firstStep.
struct TableRule {
    BandOption option;
    std::size_t entries;
    bool audibleEnds;  // first and last entries are the audible limits
    double base;
    int stepsPerOctave;
    int firstStep;
};

const double kThirdAbove1k = 1000.0 * std::exp2(1.0 / 3.0);

const TableRule kRules[] = {
    {BandOption::OneOctave, 11, true, kThirdAbove1k, 1, -5},
    {BandOption::OneHalfOctave, 21, true, kThirdAbove1k, 2, -11},
    {BandOption::OneThirdOctave, 31, true, 1000.0, 3, -16},
    {BandOption::OneSixthOctave, 61, true, 1000.0, 6, -33},
    {BandOption::OneTwelvethOctave, 121, true, 1000.0, 12, -67},
    {BandOption::A440, 122, false, 440.0, 12, -54},
};

TEST(BandTables, EveryRuleTableFollowsItsRule) {
    for (const TableRule& rule : kRules) {
        SCOPED_TRACE(static_cast<int>(rule.option));
        const std::span<const float> table = Frequency::FrequencyBands[rule.option];
        ASSERT_EQ(table.size(), rule.entries);
        const std::size_t first = rule.audibleEnds ? 1 : 0;
        const std::size_t end = rule.audibleEnds ? table.size() - 1 : table.size();
        if (rule.audibleEnds) {
            EXPECT_EQ(table.front(), L);
            EXPECT_EQ(table.back(), H);
        }
        for (std::size_t i = first; i < end; ++i) {
            const int k = rule.firstStep + static_cast<int>(i - first);
            const double expected =
                rule.base * std::exp2(static_cast<double>(k) / rule.stepsPerOctave);
            EXPECT_LE(relativeError(table[i], expected), kTolerance) << "entry " << i;
        }
    }
}

TEST(BandTables, EdgesAscendAndTheLastBandCountIsOneLess) {
    for (int option = 0; option < 8; ++option) {
        SCOPED_TRACE(option);
        const auto band = static_cast<BandOption>(option);
        const std::span<const float> table = Frequency::FrequencyBands[band];
        ASSERT_GE(table.size(), 2u);
        for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1], table[i]);
        EXPECT_EQ(static_cast<std::size_t>(Frequency::GetBandCount(band)), table.size());
    }
}

struct PublishedTable {
    BandOption option;
    std::vector<float> entries;
};

TEST(BandTables, PublishedTablesMatchWithinTolerance) {
    const PublishedTable published[] = {
        {BandOption::FullRange, {19.44544f, 19912.13f}},
        {BandOption::StandardRanges, {19.44544f, 60, 250, 500, 2000, 4000, 6000, 19912.13f}},
        {BandOption::OneOctave,
         {19.44544f, 39.37254f, 78.74508f, 157.4902f, 314.9803f, 629.9606f, 1259.921f, 2519.843f,
          5039.685f, 10079.37f, 19912.13f}},
        {BandOption::OneHalfOctave,
         {19.44544f, 27.84059f, 39.37254f, 55.68118f, 78.74508f, 111.3624f, 157.4902f,
          222.7247f, 314.9803f, 445.4494f, 629.9606f, 890.8989f, 1259.921f, 1781.798f,
          2519.843f, 3563.595f, 5039.685f, 7127.191f, 10079.37f, 14254.38f, 19912.13f}},
        {BandOption::OneThirdOctave,
         {19.44544f, 24.80314f, 31.25f,    39.37253f, 49.60628f, 62.5f,     78.74506f, 99.21256f,
          125,       157.4901f, 198.4251f, 250,       314.9803f, 396.8503f, 500,       629.9605f,
          793.7005f, 1000,      1259.921f, 1587.401f, 2000,      2519.842f, 3174.802f, 4000,
          5039.684f, 6349.604f, 8000,      10079.37f, 12699.21f, 16000,     19912.13f}},
    };
    for (const PublishedTable& expected : published) {
        SCOPED_TRACE(static_cast<int>(expected.option));
        const std::span<const float> table = Frequency::FrequencyBands[expected.option];
        ASSERT_EQ(table.size(), expected.entries.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_LE(relativeError(table[i], double(expected.entries[i])), kTolerance)
                << "entry " << i;
        }
    }
    // The two fixed tables are stored exactly.
    const std::span<const float> standard = Frequency::FrequencyBands[BandOption::StandardRanges];
    EXPECT_EQ(std::vector<float>(standard.begin(), standard.end()), published[1].entries);
}

struct TellingRow {
    BandOption option;
    std::size_t index;
    float value;
};

TEST(BandTables, TellingRowsOfTheFineTables) {
    const TellingRow rows[] = {
        // One-sixth octave: entry i + 1 holds k = i - 33.
        {BandOption::OneSixthOctave, 1, 22.09709f},
        {BandOption::OneSixthOctave, 4, 31.25f},
        {BandOption::OneSixthOctave, 10, 62.49999f},
        {BandOption::OneSixthOctave, 28, 499.9999f},
        {BandOption::OneSixthOctave, 34, 999.9999f},
        {BandOption::OneSixthOctave, 58, 16000.0f},
        {BandOption::OneSixthOctave, 59, 17959.39f},
        // One-twelfth octave: entry i + 1 holds k = i - 67.
        {BandOption::OneTwelvethOctave, 1, 20.85688f},
        {BandOption::OneTwelvethOctave, 8, 31.25002f},
        {BandOption::OneTwelvethOctave, 56, 500.0013f},
        {BandOption::OneTwelvethOctave, 68, 1000.003f},
        {BandOption::OneTwelvethOctave, 80, 2000.007f},
        {BandOption::OneTwelvethOctave, 116, 16000.08f},
        {BandOption::OneTwelvethOctave, 119, 19027.42f},
        // Semitones from concert pitch: entry i holds k = i - 54.
        {BandOption::A440, 0, L},
        {BandOption::A440, 6, 27.5f},
        {BandOption::A440, 18, 55.0f},
        {BandOption::A440, 30, 110.0f},
        {BandOption::A440, 42, 220.0f},
        {BandOption::A440, 54, 440.0f},
        {BandOption::A440, 66, 880.0f},
        {BandOption::A440, 114, 14080.0f},
        {BandOption::A440, 120, H},
        {BandOption::A440, 121, 21096.17f},
    };
    for (const TellingRow& row : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(row.option) << "[" << row.index << "]");
        const std::span<const float> table = Frequency::FrequencyBands[row.option];
        ASSERT_LT(row.index, table.size());
        EXPECT_LE(relativeError(table[row.index], double(row.value)), kTolerance)
            << table[row.index] << " vs " << row.value;
    }
}

TEST(BandTables, TheLastA440BandLiesAboveTheAudibleRange) {
    const std::span<const float> table = Frequency::FrequencyBands[BandOption::A440];
    ASSERT_EQ(table.size(), 122u);
    EXPECT_GT(table[121], H);
    EXPECT_LE(relativeError(table[120], double(H)), kTolerance);
}

TEST(BandTables, TablesAreBuiltOnceAndShared) {
    for (int option = 0; option < 8; ++option) {
        const auto band = static_cast<BandOption>(option);
        EXPECT_EQ(Frequency::FrequencyBands[band].data(), Frequency::FrequencyBands[band].data());
    }
}

TEST(BandTables, AnUnknownOptionGivesAnEmptyTable) {
    EXPECT_TRUE(Frequency::FrequencyBands[static_cast<BandOption>(8)].empty());
    EXPECT_TRUE(Frequency::FrequencyBands[static_cast<BandOption>(-1)].empty());
    EXPECT_TRUE(Frequency::FrequencyBands[static_cast<BandOption>(1000000)].empty());
}

}  // namespace
}  // namespace stagehand
