// The engine's log: information, warning and error lines, each with an optional context object.
// Main thread only (the audio thread never logs). Sinks are owned by the log; a LogCapture
// collects lines for tests and detaches itself when it goes away.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace stagehand {

class SceneObject;

enum class LogLevel { Info, Warning, Error };

struct LogRecord {
    LogLevel level;
    std::string message;
    std::string context;  // name of the context object, empty when none
};

using LogSink = std::function<void(const LogRecord&)>;

namespace log {

void write(LogLevel level, std::string_view message, const SceneObject* context = nullptr);
inline void info(std::string_view m, const SceneObject* c = nullptr) {
    write(LogLevel::Info, m, c);
}
inline void warning(std::string_view m, const SceneObject* c = nullptr) {
    write(LogLevel::Warning, m, c);
}
inline void error(std::string_view m, const SceneObject* c = nullptr) {
    write(LogLevel::Error, m, c);
}

// Adds a sink; returns an id for removeSink. The console sink is on unless turned off.
int addSink(LogSink sink);
// Adds a sink writing each line to `file` (made anew, or emptied); 0 and the system's reason in
// error when it cannot be opened. Lines go whole or not at all; when one cannot be written,
// standard error says so once and later lines are not tried (the console and other sinks go on).
int addFileSink(const std::filesystem::path& file, std::string* error);
void removeSink(int id);
void setConsoleEnabled(bool enabled);

const char* levelName(LogLevel level);
std::string format(const LogRecord& record);

}  // namespace log

// Collects every log line while it lives (tests assert on it).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& records() const { return records_; }
    bool contains(std::string_view text) const { return count(text) > 0; }
    std::size_t count(std::string_view text) const;
    std::size_t count(LogLevel level) const;
    void clear() { records_.clear(); }

  private:
    std::vector<LogRecord> records_;
    int sinkId_;
};

}  // namespace stagehand
