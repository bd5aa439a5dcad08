// Screen views as JSON lines in a local file.
#include "engine/platform/usage_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/whole_write.h"

namespace stagehand::platform {

std::filesystem::path UsageLog::defaultPath() {
    const std::filesystem::path base = userDataFolder("XDG_DATA_HOME", ".local/share");
    if (base.empty()) return {};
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
    if (path_.empty())
        log::warning(
            "No folder for the usage log (HOME is not set, and the temporary folder has no usable "
            "folder private to this user); screen views are not recorded in this run");
    else
        log::info("Usage statistics started: screen views go to " + path_.string());
    return true;
}

bool UsageLog::recordScreenView(std::string_view name) {
    if (!started_ || path_.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    // Private to the user, like the settings file; never appended through a link.
    const int fd =
        ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        log::warning("Could not record the screen view '" + std::string(name) + "' in " +
                     path_.string() + ": " + std::strerror(errno));
        return false;
    }
    auto now = std::chrono::system_clock::now().time_since_epoch();
    nlohmann::json line = {
        {"event", "screen_view"},
        {"name", std::string(name)},
        {"time", std::chrono::duration_cast<std::chrono::milliseconds>(now).count()}};
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const bool written = appendWhole(fd, text);
    if (!written) {
        const int reason = errno;
        log::warning("Could not record the screen view '" + std::string(name) + "' in " +
                     path_.string() + ": " + std::strerror(reason));
    }
    ::close(fd);
    return written;
}

}  // namespace stagehand::platform
