// File checks and whole-file reads; see file_read.h.
#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace stagehand {
namespace {

// "Permission denied" -> "permission denied", as it reads inside a sentence.
std::string reasonText(int error) {
    if (error == ENOENT) return "not found";
    std::string text = std::strerror(error);
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

struct OpenFile {
    int fd = -1;
    std::string error;
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
};

void openRegular(const std::filesystem::path& file, OpenFile& out) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec) {
        out.error = reasonText(ec.value());
        return;
    }
    if (std::filesystem::is_directory(status)) {
        out.error = "a folder, not a regular file";
        return;
    }
    if (!std::filesystem::is_regular_file(status)) {
        out.error = "not a regular file";
        return;
    }
    out.fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (out.fd < 0) out.error = reasonText(errno);
}

}  // namespace

std::string unreadableFileReason(const std::filesystem::path& file) {
    OpenFile f;
    openRegular(file, f);
    return f.error;
}

FileText readFileText(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    OpenFile f;
    openRegular(file, f);
    if (!f.error.empty()) return {{}, f.error};
    FileText result;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(f.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {{}, reasonText(errno)};
        }
        if (n == 0) break;
        if (result.text.size() + std::size_t(n) > maxBytes)
            return {{}, "larger than the limit of " + std::to_string(maxBytes) + " bytes"};
        result.text.append(buffer, std::size_t(n));
    }
    return result;
}

std::string privateFolderProblem(const std::filesystem::path& folder, uid_t owner) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) return reasonText(errno);
    if (S_ISLNK(info.st_mode)) return "is a link";
    if (!S_ISDIR(info.st_mode)) return "is not a folder";
    if (info.st_uid != owner) return "belongs to another user";
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) return "is open to other users";
    return {};
}

std::filesystem::path userDataFolder(const char* xdgVariable, const char* homeFallback) {
    if (const char* xdg = std::getenv(xdgVariable); xdg && *xdg == '/') return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / homeFallback;
    // The temporary folder is shared: only a folder of this user's own, closed to others, will
    // do (whoever made a folder of that name first may not be this user).
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) return {};
    const uid_t user = ::geteuid();
    const std::filesystem::path own = temp / ("stagehand-" + std::to_string(user));
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return {};
    if (!privateFolderProblem(own, user).empty()) return {};
    return own;
}

}  // namespace stagehand
