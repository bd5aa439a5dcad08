/*
 * Traces are turned into JSON text and back, read at any frequency within their range, and
 * averaged into a new trace. Reading is strict: the first problem ends it with a reason and no
 * partial trace. It also establishes what levelAt depends on, frequencies above 0 that rise
 * strictly from point to point, and averageTraces in turn uses levelAt to bring the other traces
 * onto the first one's frequencies.
 */
#include "app/traces/trace.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

#include "engine/core/json_member.h"

namespace stagehand::traces {
namespace {

// The mask drops anything above 24 bits, so the text is seven characters and fits the buffer with
// its terminator.
std::string colourText(std::uint32_t colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", unsigned(colour & 0xffffffu));
    return text;
}

// Accepts both cases of hex digit, though colourText writes lower case. Short forms such as #fff
// are refused by the length check.
std::optional<std::uint32_t> parseColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + std::uint32_t(digit);
    }
    return value;
}

// Lets a caller that passes no error string still get the empty result.
std::optional<Trace> fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::string traceToJson(const Trace& trace) {
    nlohmann::json points = nlohmann::json::array();
    for (const TracePoint& p : trace.points) {
        nlohmann::json point = {p.frequency, p.level};
        // A point is written with two or four numbers, so if just one of phase and coherence is
        // known the other is filled in with 0 degrees or 1. Such a point reads back with both set.
        if (p.phase || p.coherence) {
            point.push_back(p.phase.value_or(0.0));
            point.push_back(p.coherence.value_or(1.0));
        }
        points.push_back(std::move(point));
    }
    const nlohmann::json doc = {{"name", trace.name},
                                {"kind", trace.kind},
                                {"colour", colourText(trace.colour)},
                                {"points", std::move(points)}};
    // Numbers are written to their shortest form that reads back to the same double.
    return doc.dump(1) + "\n";
}

std::optional<Trace> traceFromJson(std::string_view text, std::string* error) {
    // The last argument turns exceptions off; bad text gives a discarded value instead.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail(error, "not valid JSON");
    if (!doc.is_object()) return fail(error, "not a JSON object");
    Trace trace;
    const nlohmann::json* name = findMember(doc, "name");
    const auto nameText = name ? jsonAs<std::string>(*name) : std::nullopt;
    if (!nameText || nameText->empty() || nameText->size() > kMaxNameLength)
        return fail(error, "no name of 1 to 64 bytes");
    trace.name = *nameText;
    // The kind may be absent, which leaves the trace's default, but a present one must be a
    // non-empty string.
    if (const nlohmann::json* kind = findMember(doc, "kind")) {
        const auto kindText = jsonAs<std::string>(*kind);
        if (!kindText || kindText->empty()) return fail(error, "'kind' is not a word");
        trace.kind = *kindText;
    }
    const nlohmann::json* colour = findMember(doc, "colour");
    const auto colourText = colour ? jsonAs<std::string>(*colour) : std::nullopt;
    const auto colourValue = colourText ? parseColour(*colourText) : std::nullopt;
    if (!colourValue) return fail(error, "no colour of the form #rrggbb");
    trace.colour = *colourValue;
    const nlohmann::json* points = findMember(doc, "points");
    if (!points || !points->is_array() || points->empty()) return fail(error, "no points");
    for (std::size_t i = 0; i < points->size(); ++i) {
        const nlohmann::json& p = (*points)[i];
        const std::string where = "point " + std::to_string(i + 1);
        if (!p.is_array() || (p.size() != 2 && p.size() != 4))
            return fail(error, where +
                                   " is not [frequency, level] or [frequency, level, phase, "
                                   "coherence]");
        double values[4] = {0, 0, 0, 0};
        for (std::size_t j = 0; j < p.size(); ++j) {
            const auto v = jsonAs<double>(p[j]);
            if (!v) return fail(error, where + " holds something that is not a finite number");
            values[j] = *v;
        }
        TracePoint point{values[0], values[1], std::nullopt, std::nullopt};
        if (p.size() == 4) {
            point.phase = values[2];
            point.coherence = values[3];
        }
        // Written as a negation so that a NaN would fail too; the logarithms in levelAt need a
        // positive frequency.
        if (!(point.frequency > 0)) return fail(error, where + " has a frequency not above 0");
        // Equal frequencies are refused as well, since they would make levelAt divide by log(1),
        // which is 0.
        if (!trace.points.empty() && !(point.frequency > trace.points.back().frequency))
            return fail(error, where + " does not rise in frequency");
        trace.points.push_back(point);
    }
    return trace;
}

// Interpolates in dB along a logarithmic frequency axis. Between 100 Hz at 0 dB and 400 Hz at -12
// dB, 200 Hz lies halfway and gives -6 dB. Outside the trace's range, or for a NaN, there is no
// level rather than an extrapolated one.
std::optional<double> levelAt(const Trace& trace, double frequency) {
    const auto& p = trace.points;
    if (p.empty() || !(frequency >= p.front().frequency) || !(frequency <= p.back().frequency))
        return std::nullopt;
    std::size_t hi = 1;
    while (hi < p.size() && p[hi].frequency < frequency) ++hi;
    // Reached just by a trace of one point, asked at exactly that point's frequency.
    if (hi >= p.size()) return p.back().level;
    const TracePoint& a = p[hi - 1];
    const TracePoint& b = p[hi];
    const double t = std::log(frequency / a.frequency) / std::log(b.frequency / a.frequency);
    return a.level + t * (b.level - a.level);
}

// The first trace sets the frequencies, kind and colour, and must not be null; later null entries
// are skipped. Phase and coherence are not carried over.
std::optional<Trace> averageTraces(std::span<const Trace* const> traces, std::string name) {
    if (traces.empty() || !traces.front()) return std::nullopt;
    Trace out;
    out.name = std::move(name);
    out.kind = traces.front()->kind;
    out.colour = traces.front()->colour;
    for (const TracePoint& p : traces.front()->points) {
        double power = 0;
        int count = 0;
        for (const Trace* t : traces) {
            if (!t) continue;
            // A trace that does not reach this frequency is left out of this point's mean, so the
            // number of traces averaged can change along the curve. The first trace covers its own
            // points, which keeps count at 1 or more.
            if (const auto level = levelAt(*t, p.frequency)) {
                // The mean is of powers, not of dB: 0 dB and -10 dB give (1 + 0.1) / 2 = 0.55, or
                // about -2.6 dB, where averaging the figures would give -5.
                power += std::pow(10.0, *level / 10);
                ++count;
            }
        }
        out.points.push_back(
            {p.frequency, 10 * std::log10(power / count), std::nullopt, std::nullopt});
    }
    return out;
}

}  // namespace stagehand::traces
