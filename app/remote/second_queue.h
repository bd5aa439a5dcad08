// The seconds a publisher has not yet had acknowledged, kept on disk so that none is lost while
// the broker is out of reach or the app stops: one JSON line per second in FILE (appended whole,
// 0600), and in FILE.done the lowest sequence number still wanted, rewritten atomically at most
// once a second. Bounded: beyond `capacity` seconds (a day by default) the oldest goes, with one
// log line. Reopening the file gives back what was not acknowledged, marked late. Main thread;
// one owner.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>

#include "app/remote/remote_message.h"

namespace stagehand::remote {

inline constexpr std::size_t kDayOfSeconds = 24 * 3600;

class SecondQueue {
  public:
    // An empty path keeps the queue in memory only.
    explicit SecondQueue(std::filesystem::path file, std::size_t capacity = kDayOfSeconds);
    ~SecondQueue();
    SecondQueue(const SecondQueue&) = delete;
    SecondQueue& operator=(const SecondQueue&) = delete;

    // Adds a second (its sequence higher than any before); false when the disk refused it (the
    // second is still kept in memory; error() says why).
    bool push(const LevelsMessage& second);
    // Removes the second of that sequence number, wherever it stands.
    void acknowledge(std::int64_t sequence);

    std::size_t size() const { return seconds_.size(); }
    bool empty() const { return seconds_.empty(); }
    const std::deque<LevelsMessage>& seconds() const { return seconds_; }
    // The highest sequence number ever queued here (0: none).
    std::int64_t lastSequence() const { return lastSequence_; }
    std::size_t dropped() const { return dropped_; }
    const std::string& error() const { return error_; }

    // Writes the FILE.done mark now (it is otherwise written at most once a second).
    void flush();

  private:
    void load();
    void writeMark(bool now);
    void compact();

    std::filesystem::path file_;
    std::size_t capacity_;
    int fd_ = -1;
    std::deque<LevelsMessage> seconds_;
    std::int64_t lastSequence_ = 0;
    std::int64_t markWritten_ = -1;
    std::size_t linesInFile_ = 0;
    std::size_t dropped_ = 0;
    std::string error_;
    std::chrono::steady_clock::time_point lastMark_{};
};

}  // namespace stagehand::remote
