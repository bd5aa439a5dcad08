// Reading files named by the user or the app's folders without exceptions: why a path cannot be
// read ("not found", "not a regular file", "permission denied", ...), and reading a regular file
// whole up to a size limit. Any thread (nothing here logs).
#pragma once

#include <sys/types.h>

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
// $HOME/<homeFallback>, else "stagehand-<uid>" in the temporary folder, made 0700 when missing
// and used only while it is private (see privateFolderProblem); empty when none is usable.
std::filesystem::path userDataFolder(const char* xdgVariable, const char* homeFallback);

// What keeps `folder` from being private to the user `owner`: "is a link", "is not a folder",
// "belongs to another user", "is open to other users" (any access for the group or others), or
// why it cannot be examined; empty when it is private.
std::string privateFolderProblem(const std::filesystem::path& folder, uid_t owner);

}  // namespace stagehand
