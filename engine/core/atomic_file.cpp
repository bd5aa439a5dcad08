// Atomic file replacement and its temporaries; see atomic_file.h.
#include "engine/core/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "engine/core/whole_write.h"

namespace stagehand {
namespace {

constexpr std::size_t kUniqueLength = 6;  // the X's of the mkostemp template

bool fail(std::string* error, const std::filesystem::path& what) {
    if (error) *error = "cannot write " + what.string() + ": " + std::strerror(errno);
    return false;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

// The writer's process id when `name` is "<file>.tmp.<pid>" or "<file>.tmp.<pid>.<XXXXXX>" (the
// first is what earlier versions wrote), else 0.
pid_t temporaryOwner(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix) return 0;
    std::string_view rest = name.substr(prefix.size());
    if (const auto dot = rest.find('.'); dot != std::string_view::npos) {
        const std::string_view unique = rest.substr(dot + 1);
        if (unique.size() != kUniqueLength ||
            !std::all_of(unique.begin(), unique.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            return 0;
        rest = rest.substr(0, dot);
    }
    pid_t pid = 0;
    const auto [end, problem] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (problem != std::errc() || end != rest.data() + rest.size() || pid <= 0) return 0;
    return pid;
}

}  // namespace

std::vector<std::filesystem::path> removeStaleTemporaries(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + ".tmp.";
    std::vector<std::filesystem::path> removed;
    std::error_code ec;
    std::filesystem::directory_iterator it(folderOf(file), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const pid_t pid = temporaryOwner(it->path().filename().string(), prefix);
        if (pid == 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        // unlink removes a file or a link (never what a link points to), never a folder.
        if (::unlink(it->path().c_str()) == 0) removed.push_back(it->path());
    }
    return removed;
}

TemporaryFile createTemporaryFor(const std::filesystem::path& file) {
    std::error_code ec;
    if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), ec);
    removeStaleTemporaries(file);
    std::string name = file.string() + ".tmp." + std::to_string(::getpid()) + "." +
                       std::string(kUniqueLength, 'X');
    // A new file of a name no one had (O_EXCL: not even a link), 0600.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return {-1, file.string() + ".tmp"};
    return {fd, name};
}

bool writeFileAtomically(const std::filesystem::path& file, std::string_view text,
                         std::string* error) {
    const TemporaryFile tmp = createTemporaryFor(file);
    if (tmp.fd < 0) return fail(error, tmp.path);
    bool ok = writeWhole(tmp.fd, text) && ::fsync(tmp.fd) == 0;
    ok = (::close(tmp.fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.path.c_str(), file.c_str()) == 0;
    if (!ok) {
        const int reason = errno;
        ::unlink(tmp.path.c_str());
        errno = reason;
        return fail(error, file);
    }
    // Make the rename itself durable.
    const int dir = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace stagehand
