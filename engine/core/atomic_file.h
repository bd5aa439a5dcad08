// Writing a file so that an interruption at any point leaves either the old file or the new one:
// a temporary file beside it, fsync, rename over the old one, fsync of the folder. The folder is
// made when missing. A temporary is always a new file of this process (never an existing name,
// so never a link planted there), private to the user (0600), named "<file>.tmp.<pid>.<XXXXXX>";
// those of writers that died midway are removed before each write. Any thread that owns the
// path (nothing here logs).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace stagehand {

// False, with the reason (the failing step and the system's message) in error, when the file
// could not be written; the old file is then untouched.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view text,
                         std::string* error = nullptr);

// A temporary file made for `file` in its folder: open for writing, created by this call (0600).
struct TemporaryFile {
    int fd = -1;  // -1 when it could not be made (errno says why)
    std::filesystem::path path;
};
// Removes the stale temporaries of `file` first. The caller closes the descriptor and renames or
// removes the file.
TemporaryFile createTemporaryFor(const std::filesystem::path& file);

// Removes the temporaries of `file` left by processes that no longer run (this one's and those of
// live processes stay); returns the paths removed.
std::vector<std::filesystem::path> removeStaleTemporaries(const std::filesystem::path& file);

}  // namespace stagehand
