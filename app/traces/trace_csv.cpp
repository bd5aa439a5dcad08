#include "app/traces/trace_csv.h"

#include <cstdio>

namespace stagehand::traces {
namespace {

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Two decimals: hundredths of a hertz and of a decibel.
void appendNumber(std::string& out, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    out += text;
}

}  // namespace

std::string tracesCsv(std::span<const Trace* const> traces) {
    std::string out = "frequency_hz";
    for (const Trace* t : traces) out += "," + csvField(t ? t->name : std::string());
    out += "\n";
    if (traces.empty() || !traces.front()) return out;
    for (const TracePoint& p : traces.front()->points) {
        appendNumber(out, p.frequency);
        for (const Trace* t : traces) {
            out += ',';
            if (!t) continue;
            if (const auto level = levelAt(*t, p.frequency)) appendNumber(out, *level);
        }
        out += '\n';
    }
    return out;
}

}  // namespace stagehand::traces
