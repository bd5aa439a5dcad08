#include "app/remote/second_queue.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/atomic_file.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/whole_write.h"

namespace stagehand::remote {
namespace {

constexpr std::uintmax_t kMaxQueueFileBytes = std::uintmax_t(kDayOfSeconds) * 2 * kMaxMessageBytes;

std::filesystem::path markPath(const std::filesystem::path& file) {
    std::filesystem::path p = file;
    p += ".done";
    return p;
}

}  // namespace

SecondQueue::SecondQueue(std::filesystem::path file, std::size_t capacity)
    : file_(std::move(file)), capacity_(std::max<std::size_t>(capacity, 1)) {
    if (file_.empty()) return;
    load();
    fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        error_ = "cannot open the queue of unsent seconds '" + file_.string() +
                 "': " + std::strerror(errno) + "; it is kept in memory only";
        log::warning(error_);
    }
    compact();
}

SecondQueue::~SecondQueue() {
    if (fd_ >= 0) {
        writeMark(true);
        ::close(fd_);
    }
}

void SecondQueue::load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    const FileText text = readFileText(file_, kMaxQueueFileBytes);
    if (!text.ok()) {
        log::warning("Cannot read the queue of unsent seconds '" + file_.string() +
                     "': " + text.error + "; starting with an empty one");
        return;
    }
    std::int64_t from = 0;
    if (const FileText mark = readFileText(markPath(file_), 64); mark.ok())
        from = std::strtoll(mark.text.c_str(), nullptr, 10);
    lastSequence_ = std::max<std::int64_t>(from - 1, 0);
    std::size_t bad = 0, start = 0;
    while (start < text.text.size()) {
        auto end = text.text.find('\n', start);
        if (end == std::string::npos) end = text.text.size();
        const auto decoded = decodeLevels(std::string_view(text.text).substr(start, end - start));
        start = end + 1;
        if (!decoded.message) {
            ++bad;
            continue;
        }
        LevelsMessage m = *decoded.message;
        lastSequence_ = std::max(lastSequence_, m.sequence);
        if (m.sequence < from || (!seconds_.empty() && m.sequence <= seconds_.back().sequence))
            continue;
        m.late = true;  // it waited for this run
        seconds_.push_back(std::move(m));
    }
    while (seconds_.size() > capacity_) seconds_.pop_front();
    if (bad > 0)
        log::warning("The queue of unsent seconds '" + file_.string() + "' had " +
                     std::to_string(bad) + " unreadable line(s); they are skipped");
    if (!seconds_.empty())
        log::info("Resuming " + std::to_string(seconds_.size()) + " unsent second(s) from '" +
                  file_.string() + "'");
}

bool SecondQueue::push(const LevelsMessage& second) {
    if (seconds_.size() >= capacity_) {
        if (dropped_++ == 0)
            log::warning("The queue of unsent seconds is full (" + std::to_string(capacity_) +
                         "); the oldest are dropped");
        seconds_.pop_front();
    }
    seconds_.push_back(second);
    lastSequence_ = std::max(lastSequence_, second.sequence);
    if (fd_ < 0) return file_.empty();
    if (!appendWhole(fd_, encode(second) + "\n")) {
        error_ = "cannot add a second to '" + file_.string() + "': " + std::strerror(errno);
        return false;
    }
    ++linesInFile_;
    return true;
}

void SecondQueue::acknowledge(std::int64_t sequence) {
    const auto it =
        std::lower_bound(seconds_.begin(), seconds_.end(), sequence,
                         [](const LevelsMessage& m, std::int64_t s) { return m.sequence < s; });
    if (it == seconds_.end() || it->sequence != sequence) return;
    seconds_.erase(it);
    if (fd_ < 0) return;
    if (seconds_.empty() || linesInFile_ > 2 * seconds_.size() + 1000)
        compact();
    else
        writeMark(false);
}

void SecondQueue::flush() {
    if (fd_ >= 0) writeMark(true);
}

void SecondQueue::writeMark(bool now) {
    const std::int64_t from = seconds_.empty() ? lastSequence_ + 1 : seconds_.front().sequence;
    if (from == markWritten_) return;
    const auto t = std::chrono::steady_clock::now();
    if (!now && t - lastMark_ < std::chrono::seconds(1)) return;
    lastMark_ = t;
    std::string error;
    if (writeFileAtomically(markPath(file_), std::to_string(from) + "\n", &error))
        markWritten_ = from;
    else if (error_.empty())
        error_ = "cannot write '" + markPath(file_).string() + "': " + error;
}

// Rewrites the file with only the seconds still wanted (empty once all are acknowledged).
void SecondQueue::compact() {
    if (fd_ < 0) return;
    std::string text;
    for (const LevelsMessage& m : seconds_) text += encode(m) + "\n";
    std::string error;
    writeMark(true);
    if (!writeFileAtomically(file_, text, &error)) {
        error_ = "cannot rewrite '" + file_.string() + "': " + error;
        return;
    }
    ::close(fd_);
    fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    linesInFile_ = seconds_.size();
}

}  // namespace stagehand::remote
