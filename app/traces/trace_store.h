// The stored traces: up to ten, one JSON file each ("trace-N.json") in a folder of the settings
// folder, each written atomically (a temporary beside it, then a rename), so a trace read back
// after a restart is the one stored, to the bit. A file that does not read as a whole trace is
// set aside (renamed to "<file>.corrupt", or "<file>.corrupt.2", ...) with a log line, and the
// others load. Main thread only (it logs).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "app/traces/trace.h"

namespace stagehand::traces {

class TraceStore {
  public:
    static constexpr std::size_t kMaxTraces = 10;

    // Reads the folder (missing: no traces yet).
    explicit TraceStore(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }
    std::size_t size() const { return entries_.size(); }
    bool full() const { return entries_.size() >= kMaxTraces; }
    // In the order they were stored.
    const Trace& trace(std::size_t index) const { return entries_[index].trace; }
    const std::filesystem::path& file(std::size_t index) const { return entries_[index].file; }

    // Stores a new trace; false, with the reason in error, when ten are stored, when the trace is
    // not one that reads back (no name, no points, ...) or when the file cannot be written.
    bool add(const Trace& trace, std::string* error = nullptr);
    // False for an index out of range or when the file cannot be changed (the trace stays).
    bool remove(std::size_t index, std::string* error = nullptr);
    bool rename(std::size_t index, const std::string& name, std::string* error = nullptr);

  private:
    struct Entry {
        std::filesystem::path file;
        int number;
        Trace trace;
    };
    void load();
    bool write(const std::filesystem::path& file, const Trace& trace, std::string* error);

    std::filesystem::path folder_;
    std::vector<Entry> entries_;
};

}  // namespace stagehand::traces
