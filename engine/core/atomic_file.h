// Writing a file so that an interruption at any point leaves either the old file or the new one:
// a temporary file beside it, fsync, rename over the old one, fsync of the folder. The folder is
// made when missing. Main thread (any thread that owns the path).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace stagehand {

// False, with the reason (the failing step and the system's message) in error, when the file
// could not be written; the old file is then untouched.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view text,
                         std::string* error = nullptr);

}  // namespace stagehand
