// Reading files named by the user or the app's folders without exceptions: why a path cannot be
// read ("not found", "not a regular file", "permission denied", ...), and reading a regular file
// whole up to a size limit. Any thread (nothing here logs).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace stagehand {

// Why `file` cannot be read as a regular file; empty when it can be opened for reading.
std::string unreadableFileReason(const std::filesystem::path& file);

struct FileText {
    std::string text;
    std::string error;  // empty on success: "not found", "is 3000000 bytes, more than 1048576"
    bool ok() const { return error.empty(); }
};

// The whole content of a regular file of at most maxBytes bytes.
FileText readFileText(const std::filesystem::path& file, std::uintmax_t maxBytes);

// The user's folder for one kind of data: $<xdgVariable> when it is an absolute path, else
// $HOME/<homeFallback>, else the temporary folder; empty when none of them is usable.
std::filesystem::path userDataFolder(const char* xdgVariable, const char* homeFallback);

}  // namespace stagehand
