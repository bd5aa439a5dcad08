// A stored trace: a named curve over frequency that the analyzer screens keep and show over their
// live trace. A point has a level and, for a transfer function, a phase and a coherence. One
// small JSON document per trace:
//
//     {"name": "FOH pink", "kind": "rta", "colour": "#ff8800",
//      "points": [[20.0, -31.2], [25.1, -30.9], ...]}        // [frequency Hz, level dB]
//     (a transfer function's points: [frequency, level, phase degrees, coherence 0..1])
//
// Reading checks the whole document before it gives a trace: a document with one bad point gives
// none. Pure code; any single thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stagehand::traces {

struct TracePoint {
    double frequency = 0;             // Hz, above 0, rising from point to point
    double level = 0;                 // dB
    std::optional<double> phase;      // degrees
    std::optional<double> coherence;  // 0..1
    bool operator==(const TracePoint&) const = default;
};

struct Trace {
    std::string name;
    std::string kind = "rta";         // which screen made it: "rta", "transfer"
    std::uint32_t colour = 0xffffff;  // 0xRRGGBB
    std::vector<TracePoint> points;
    bool operator==(const Trace&) const = default;
};

inline constexpr std::size_t kMaxNameLength = 64;

std::string traceToJson(const Trace& trace);
// None, with the reason in error, unless the whole document is a valid trace.
std::optional<Trace> traceFromJson(std::string_view text, std::string* error = nullptr);

// The trace's level at a frequency: linear in log-frequency between points; none outside its
// first and last point (or with no points).
std::optional<double> levelAt(const Trace& trace, double frequency);

// The power average (mean of 10^(L/10)) of the traces at the frequencies of the first one, over
// the traces that reach each frequency; none without traces.
std::optional<Trace> averageTraces(std::span<const Trace* const> traces, std::string name);

}  // namespace stagehand::traces
