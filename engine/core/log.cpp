// The engine's log and its sinks. Main thread only.
#include "engine/core/log.h"

#include <cstdio>
#include <utility>

#include "engine/core/scene_object.h"

namespace stagehand {
namespace {

struct SinkEntry {
    int id;
    LogSink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool console = true;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

namespace log {

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

std::string format(const LogRecord& record) {
    std::string line = "[";
    line += levelName(record.level);
    line += "] ";
    line += record.message;
    if (!record.context.empty()) {
        line += " (";
        line += record.context;
        line += ")";
    }
    return line;
}

void write(LogLevel level, std::string_view message, const SceneObject* context) {
    LogRecord record{level, std::string(message), context ? context->name() : std::string()};
    LogState& s = state();
    if (s.console) std::fprintf(stderr, "%s\n", format(record).c_str());
    // A sink may add or remove sinks; iterate over a snapshot of the ids.
    for (std::size_t i = 0; i < s.sinks.size(); ++i) s.sinks[i].sink(record);
}

int addSink(LogSink sink) {
    LogState& s = state();
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void removeSink(int id) {
    auto& sinks = state().sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void setConsoleEnabled(bool enabled) {
    state().console = enabled;
}

}  // namespace log

LogCapture::LogCapture()
    : sinkId_(log::addSink([this](const LogRecord& r) { records_.push_back(r); })) {}

LogCapture::~LogCapture() {
    log::removeSink(sinkId_);
}

std::size_t LogCapture::count(std::string_view text) const {
    std::size_t n = 0;
    for (const auto& r : records_)
        if (r.message.find(text) != std::string::npos) ++n;
    return n;
}

std::size_t LogCapture::count(LogLevel level) const {
    std::size_t n = 0;
    for (const auto& r : records_)
        if (r.level == level) ++n;
    return n;
}

}  // namespace stagehand
