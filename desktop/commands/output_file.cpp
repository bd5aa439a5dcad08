#include "desktop/commands/output_file.h"

#include <sys/stat.h>

namespace stagehand {
namespace {

FileIdentity identity(const struct stat& s) {
    return {s.st_dev, s.st_ino};
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

std::optional<FileIdentity> identityOf(const std::filesystem::path& file) {
    struct stat s {};
    if (::stat(file.c_str(), &s) != 0) return std::nullopt;
    return identity(s);
}

std::optional<FileIdentity> identityOf(int fd) {
    struct stat s {};
    if (::fstat(fd, &s) != 0) return std::nullopt;
    return identity(s);
}

std::string outputFileProblem(const std::filesystem::path& output,
                              std::optional<FileIdentity> input) {
    const std::string name = "'" + output.string() + "'";
    struct stat s {};
    if (::stat(output.c_str(), &s) == 0) {
        if (input && identity(s) == *input) return name + " is the file being read";
        if (!S_ISREG(s.st_mode))
            return name + " is " + kindOf(s.st_mode) + ", not a file to write (name a new file)";
        return "";
    }
    const std::filesystem::path parent =
        output.has_parent_path() ? output.parent_path() : std::filesystem::path(".");
    struct stat folder {};
    if (::stat(parent.c_str(), &folder) != 0)
        return "the folder '" + parent.string() + "' of " + name +
               " does not exist (create it first)";
    if (!S_ISDIR(folder.st_mode))
        return "'" + parent.string() + "' of " + name + " is not a folder";
    return "";
}

}  // namespace stagehand
