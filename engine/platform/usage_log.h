// The usage-statistics service: once started, each screen view is appended to a local log file in
// the user's data folder, one JSON line each ({"event":"screen_view","name":...,"time":...}).
// Nothing leaves the machine. Main thread only; one per process.
#pragma once

#include <filesystem>
#include <string_view>

namespace stagehand::platform {

class UsageLog {
  public:
    // $XDG_DATA_HOME/stagehand/usage.jsonl, else ~/.local/share/stagehand/usage.jsonl, else in
    // this user's private folder in the temporary folder; empty when none is usable (nothing is
    // recorded then). The file is 0600 and never written through a link.
    static std::filesystem::path defaultPath();

    static UsageLog& instance();

    void setPath(std::filesystem::path path) { path_ = std::move(path); }
    const std::filesystem::path& path() const { return path_; }
    // Starts tracking; a second call does nothing. Returns whether this call started it.
    bool start();
    bool started() const { return started_; }
    // Records a screen view (nothing before start). Returns whether a line was written.
    bool recordScreenView(std::string_view name);
    // Back to not started (tests).
    void reset() { started_ = false; }

  private:
    UsageLog();
    std::filesystem::path path_;
    bool started_ = false;
};

}  // namespace stagehand::platform
