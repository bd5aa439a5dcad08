// The sound file a command measures, opened once. A regular file is read in place. Standard
// input ("-"), a pipe, a FIFO or a process substitution is first copied to a private temporary
// file (it has no name and goes when closed), since the readers of some formats seek and a
// stream can be read only once; the copy stops at kMaxStreamBytes so an endless stream cannot
// fill the disk, and after 16 MiB that do not start a sound file. Main thread.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "desktop/commands/output_file.h"

namespace stagehand {

inline constexpr std::uint64_t kMaxStreamBytes = std::uint64_t(8) << 30;

class SoundInput {
  public:
    // None and a one-line reason in error when it cannot be opened or read as sound.
    static std::unique_ptr<SoundInput> open(const std::filesystem::path& file, std::string* error);
    ~SoundInput();
    SoundInput(const SoundInput&) = delete;
    SoundInput& operator=(const SoundInput&) = delete;

    SNDFILE* file() const { return file_; }
    const SF_INFO& info() const { return info_; }
    // The file as named ("-": what standard input is), to keep outputs off it.
    std::optional<FileIdentity> identity() const { return identity_; }
    // How the file falls short of what its header declares, after it was read to its end with
    // `framesRead` frames; empty when it holds all of it.
    std::string shortfall(std::int64_t framesRead) const;

  private:
    SoundInput() = default;
    int fd_ = -1;
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
    std::optional<FileIdentity> identity_;
};

}  // namespace stagehand
