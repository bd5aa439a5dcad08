// Whole writes and whole-record appends; see whole_write.h.
#include "engine/core/whole_write.h"

#include <unistd.h>

#include <cerrno>

namespace stagehand {

bool writeWhole(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool appendWhole(int fd, std::string_view record) {
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (writeWhole(fd, record)) return true;
    const int reason = errno;
    if (end >= 0 && ::ftruncate(fd, end) == 0) ::lseek(fd, end, SEEK_SET);
    errno = reason;
    return false;
}

}  // namespace stagehand
