#include "desktop/commands/sound_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace stagehand {
namespace {

std::string systemError() {
    return std::strerror(errno);
}

// A file only this process can reach: unnamed where the file system allows it, else named
// briefly (created exclusively, 0600) and unlinked at once.
int privateTemporaryFile(std::string* error) {
    std::string folder = "/tmp";
    if (const char* t = std::getenv("TMPDIR"); t && *t == '/') folder = t;
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = folder + "/stagehand-measure-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) {
        ::unlink(name.c_str());
        return fd;
    }
    *error = "cannot make a temporary file in " + folder + " to hold the stream: " + systemError();
    return -1;
}

// Whether the start of a sound file held in `fd` (written up to its end) is one the reader
// knows; the file offset is left at the end.
bool recognised(int fd) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return false;
    SF_INFO info{};
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    if (file) sf_close(file);
    return file != nullptr && ::lseek(fd, 0, SEEK_END) >= 0;
}

// Copies the stream `from` to the file `to` and rewinds it; false and the reason in error. A
// stream whose first 16 MiB are no sound file the reader knows (/dev/zero, a text) stops there,
// a bound well past any header (cover art included).
bool copyStream(int from, int to, std::string* error) {
    std::vector<char> buffer(1 << 16);
    constexpr std::uint64_t kRecogniseBytes = std::uint64_t(16) << 20;
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *error = "reading the stream failed: " + systemError();
            return false;
        }
        if (got == 0) break;
        total += std::uint64_t(got);
        if (total > kMaxStreamBytes) {
            *error = "the stream is longer than " + std::to_string(kMaxStreamBytes >> 30) +
                     " GiB, the most this reads";
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, std::size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                *error = "holding the stream in a temporary file failed: " + systemError();
                return false;
            }
            done += put;
        }
        if (total - std::uint64_t(got) < kRecogniseBytes && total >= kRecogniseBytes &&
            !recognised(to)) {
            *error = sf_strerror(nullptr);
            return false;
        }
    }
    if (::lseek(to, 0, SEEK_SET) != 0) {
        *error = "rewinding the temporary file failed: " + systemError();
        return false;
    }
    return true;
}

// The data chunk's length as the header declares it and as the file holds it, from the
// reader's log ("data : 192000 (should be 100000)"); none when they agree.
std::optional<std::pair<std::uint64_t, std::uint64_t>> shortDataChunk(SNDFILE* file) {
    std::string log(8192, '\0');
    sf_command(file, SFC_GET_LOG_INFO, log.data(), int(log.size()));
    std::istringstream lines(log.c_str());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("data :", 0) != 0 && line.rfind("SSND :", 0) != 0) continue;
        const auto open = line.find("(should be ");
        if (open == std::string::npos) continue;
        const std::uint64_t declared = std::strtoull(line.c_str() + 6, nullptr, 10);
        const std::uint64_t held = std::strtoull(line.c_str() + open + 11, nullptr, 10);
        // Writers to a stream that cannot seek back declare "as long as can be".
        constexpr std::uint64_t kUnknownLength = 0x7FFF0000;
        if (held < declared && declared < kUnknownLength) return std::pair{declared, held};
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<SoundInput> SoundInput::open(const std::filesystem::path& path,
                                             std::string* error) {
    const std::string name =
        path == "-" ? std::string("standard input") : "'" + path.string() + "'";
    auto fail = [&](const std::string& why) {
        *error = "cannot read " + name + ": " + why;
        return nullptr;
    };
    std::unique_ptr<SoundInput> input(new SoundInput);
    int source = STDIN_FILENO;
    if (path != "-") {
        // A FIFO waits here for its writer, as any reader of it does.
        source = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (source < 0) return fail(systemError());
        input->fd_ = source;
    }
    struct stat s {};
    if (::fstat(source, &s) != 0) return fail(systemError());
    if (S_ISDIR(s.st_mode)) return fail("it is a folder");
    input->identity_ = FileIdentity{s.st_dev, s.st_ino};
    if (!S_ISREG(s.st_mode)) {
        const int copy = privateTemporaryFile(error);
        if (copy < 0) return fail(*error);
        const bool copied = copyStream(source, copy, error);
        if (input->fd_ >= 0) ::close(input->fd_);
        input->fd_ = copy;
        if (!copied) return fail(*error);
    }
    const int fd = input->fd_ >= 0 ? input->fd_ : STDIN_FILENO;
    input->file_ = sf_open_fd(fd, SFM_READ, &input->info_, SF_FALSE);
    if (!input->file_) return fail(sf_strerror(nullptr));
    return input;
}

SoundInput::~SoundInput() {
    if (file_) sf_close(file_);
    if (fd_ >= 0) ::close(fd_);
}

std::string SoundInput::shortfall(std::int64_t framesRead) const {
    if (const auto chunk = shortDataChunk(file_))
        return "it ends before its header says: " + std::to_string(chunk->second) + " of the " +
               std::to_string(chunk->first) + " bytes of sound it declares";
    if (framesRead < info_.frames)
        return "it ends before its header says: " + std::to_string(framesRead) + " of the " +
               std::to_string(info_.frames) + " frames it declares";
    return "";
}

}  // namespace stagehand
