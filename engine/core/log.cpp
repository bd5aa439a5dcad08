// The engine's log and its sinks. Main thread only.
#include "engine/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/whole_write.h"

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

// The file of a file sink; closed when the sink goes.
struct LogFile {
    std::filesystem::path path;
    int fd = -1;
    bool failed = false;  // said once; nothing more is tried
    ~LogFile() {
        if (fd >= 0) ::close(fd);
    }
    void write(const LogRecord& record) {
        if (failed) return;
        if (appendWhole(fd, log::format(record) + "\n")) return;
        failed = true;
        // Not through the log: this very sink would be asked to write it.
        std::fprintf(stderr,
                     "[error] The log file %s cannot be written (%s); later lines are not "
                     "written to it\n",
                     path.c_str(), std::strerror(errno));
    }
};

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

int addFileSink(const std::filesystem::path& file, std::string* error) {
    auto out = std::make_shared<LogFile>();
    out->path = file;
    out->fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out->fd < 0) {
        if (error) *error = std::strerror(errno);
        return 0;
    }
    return addSink([out](const LogRecord& record) { out->write(record); });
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
