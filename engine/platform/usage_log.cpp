// Screen views as JSON lines in a local file.
#include "engine/platform/usage_log.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace stagehand::platform {

std::filesystem::path UsageLog::defaultPath() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    return base / "stagehand" / "usage.jsonl";
}

UsageLog::UsageLog() : path_(defaultPath()) {}

UsageLog& UsageLog::instance() {
    static UsageLog log;
    return log;
}

bool UsageLog::start() {
    if (started_) return false;
    started_ = true;
    log::info("Usage statistics started: screen views go to " + path_.string());
    return true;
}

bool UsageLog::recordScreenView(std::string_view name) {
    if (!started_) return false;
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    std::ofstream out(path_, std::ios::app);
    if (!out) {
        log::warning("Could not record the screen view '" + std::string(name) + "' in " +
                     path_.string());
        return false;
    }
    auto now = std::chrono::system_clock::now().time_since_epoch();
    nlohmann::json line = {
        {"event", "screen_view"},
        {"name", std::string(name)},
        {"time", std::chrono::duration_cast<std::chrono::milliseconds>(now).count()}};
    out << line.dump() << '\n';
    return bool(out);
}

}  // namespace stagehand::platform
