// Checks of a file a command is asked to write (a measurement log, a profile) before it writes:
// the folder must exist, and an existing file must be a regular file other than the command's
// input, so a slip of the command line cannot replace a recording or a device node. Any thread.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace stagehand {

// What names a file on its file system, whatever path reaches it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// None when nothing can be found at the path (or the descriptor).
std::optional<FileIdentity> identityOf(const std::filesystem::path& file);
std::optional<FileIdentity> identityOf(int fd);

// Why `output` may not be written; empty when it may. `input` is the file the command reads.
std::string outputFileProblem(const std::filesystem::path& output,
                              std::optional<FileIdentity> input);

}  // namespace stagehand
