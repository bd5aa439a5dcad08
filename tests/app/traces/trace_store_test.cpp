// The stored traces: a store written, dropped and read again (a restart) gives every trace back
// to the bit; a file that is not a whole trace is set aside with a log line and nothing of it is
// loaded; the ten-trace limit, delete and rename survive a restart; and the trace maths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "app/traces/trace_csv.h"
#include "app/traces/trace_store.h"
#include "engine/core/log.h"
#include "temp_folder.h"

namespace stagehand::traces {
namespace {

// Levels that only round-trip when every bit of the double is written.
Trace awkwardTrace(const std::string& name, bool transfer = false) {
    Trace t;
    t.name = name;
    t.kind = transfer ? "transfer" : "rta";
    t.colour = 0x12ab9f;
    double f = 20;
    for (int i = 0; i < 31; ++i, f *= std::pow(10.0, 0.1)) {
        TracePoint p{f, -40 + 0.1 * i + 1e-13 * i, std::nullopt, std::nullopt};
        if (i == 3) p.level = std::nextafter(-17.3, 0.0);
        if (i == 4) p.level = std::numeric_limits<double>::denorm_min();
        if (transfer) {
            p.phase = -180 + 11.7 * i;
            p.coherence = 1.0 / (i + 1);
        }
        t.points.push_back(p);
    }
    return t;
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(TraceStoreTest, TracesSurviveARestartExactly) {
    testing::TempFolder temp("traces");
    const auto folder = temp.path() / "traces";
    const Trace a = awkwardTrace("FOH pink"), b = awkwardTrace("Sub \"cardioid\", €", true);
    {
        TraceStore store(folder);
        EXPECT_EQ(store.size(), 0u);
        ASSERT_TRUE(store.add(a));
        ASSERT_TRUE(store.add(b));
    }
    TraceStore again(folder);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again.trace(0), a);
    EXPECT_EQ(again.trace(1), b);
    for (std::size_t i = 0; i < a.points.size(); ++i)
        EXPECT_EQ(std::memcmp(&again.trace(0).points[i].level, &a.points[i].level, sizeof(double)),
                  0);

    // Rename and delete are stored too.
    ASSERT_TRUE(again.rename(0, "FOH after EQ"));
    ASSERT_TRUE(again.remove(1));
    ASSERT_TRUE(again.add(b));
    TraceStore third(folder);
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third.trace(0).name, "FOH after EQ");
    EXPECT_EQ(third.trace(1), b);
}

TEST(TraceStoreTest, TenAtMostAndBadTracesRefused) {
    testing::TempFolder temp("traces");
    TraceStore store(temp.path());
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(store.add(awkwardTrace("t" + std::to_string(i))));
    std::string error;
    EXPECT_FALSE(store.add(awkwardTrace("eleventh"), &error));
    EXPECT_NE(error.find("ten"), std::string::npos) << error;
    EXPECT_EQ(TraceStore(temp.path()).size(), 10u);

    testing::TempFolder other("traces");
    TraceStore fresh(other.path());
    Trace unnamed = awkwardTrace("");
    EXPECT_FALSE(fresh.add(unnamed, &error));
    Trace falling = awkwardTrace("falling");
    std::swap(falling.points[0], falling.points[1]);
    EXPECT_FALSE(fresh.add(falling, &error));
    EXPECT_EQ(fresh.size(), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(other.path()));
}

TEST(TraceStoreTest, CorruptFilesAreSetAsideNeverHalfLoaded) {
    const std::string good = traceToJson(awkwardTrace("good"));
    // Most are wrong only after a valid start, so a reader that stopped early would load part.
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"a last point that is not a number",
         R"({"name": "a", "colour": "#000000", "points": [[100, 1], [200, "x"]]})"},
        {"a point of three values",
         R"({"name": "a", "colour": "#000000", "points": [[100, 1], [200, 1, 0]]})"},
        {"frequencies that fall", traceToJson([] {
             Trace t = awkwardTrace("x");
             t.points.back().frequency = 1;
             return t;
         }())},
        {"no colour", R"({"name": "a", "points": [[100, 1]]})"},
        {"not an object", "[1, 2]"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempFolder temp("traces");
        writeText(temp.path() / "trace-1.json", good);
        writeText(temp.path() / "trace-2.json", c.text);
        LogCapture log;
        TraceStore store(temp.path());
        ASSERT_EQ(store.size(), 1u);
        EXPECT_EQ(store.trace(0).name, "good");
        EXPECT_TRUE(log.contains("trace-2.json is not a trace"));
        EXPECT_TRUE(log.contains("set aside as trace-2.json.corrupt"));
        EXPECT_FALSE(std::filesystem::exists(temp.path() / "trace-2.json"));
        std::ifstream aside(temp.path() / "trace-2.json.corrupt", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), c.text);

        // A second corrupt file of that name does not overwrite the first one set aside.
        writeText(temp.path() / "trace-2.json", "{");
        TraceStore again(temp.path());
        EXPECT_TRUE(std::filesystem::exists(temp.path() / "trace-2.json.corrupt.2"));
        ASSERT_TRUE(again.add(awkwardTrace("new")));
        EXPECT_EQ(TraceStore(temp.path()).size(), 2u);
    }
}

TEST(TraceMathsTest, LevelsAveragesAndCsv) {
    Trace a{"a", "rta", 0xff0000, {{100, 0, {}, {}}, {200, 10, {}, {}}, {400, 20, {}, {}}}};
    Trace b{"b", "rta", 0x00ff00, {{100, 0, {}, {}}, {400, 0, {}, {}}}};
    // Linear in log-frequency: half way between 100 and 200 Hz on a log axis is 141.4 Hz.
    EXPECT_NEAR(*levelAt(a, std::sqrt(2.0) * 100), 5, 1e-12);
    EXPECT_FALSE(levelAt(a, 99).has_value());
    EXPECT_FALSE(levelAt(a, 401).has_value());

    const Trace* both[] = {&a, &b};
    const auto average = averageTraces(both, "avg");
    ASSERT_TRUE(average);
    ASSERT_EQ(average->points.size(), 3u);
    // Power average: 0 dB and 0 dB is 0 dB; 10 dB and 0 dB is 10·log10(5.5); 20 and 0: 10·lg 50.5.
    EXPECT_NEAR(average->points[0].level, 0, 1e-12);
    EXPECT_NEAR(average->points[1].level, 10 * std::log10(5.5), 1e-12);
    EXPECT_NEAR(average->points[2].level, 10 * std::log10(50.5), 1e-12);

    Trace named{"Mains, \"L\"", "rta", 0, {{200, -3, {}, {}}}};
    const Trace* shown[] = {&a, &named};
    EXPECT_EQ(tracesCsv(shown),
              "frequency_hz,a,\"Mains, \"\"L\"\"\"\n"
              "100.00,0.00,\n"
              "200.00,10.00,-3.00\n"
              "400.00,20.00,\n");
}

}  // namespace
}  // namespace stagehand::traces
