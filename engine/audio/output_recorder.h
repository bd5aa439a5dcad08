// Records the app's total output into a WAV file: from the moment it starts, it collects the
// output tap's new frames once per frame until it has the requested seconds, then writes the
// file. Main thread only; owned by the AudioSystem. The buffer is made when a recording starts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace stagehand {

namespace realtime {
class SampleTap;
}

class OutputRecorder {
  public:
    explicit OutputRecorder(const realtime::SampleTap& tap, int sampleRate)
        : tap_(tap), sampleRate_(sampleRate) {}

    // Starts a recording of `seconds` (0 < seconds <= 3600) into `file`; a recording in progress
    // is abandoned. False, with a log line, for a bad length.
    bool start(const std::filesystem::path& file, double seconds);
    bool recording() const { return active_; }
    // Takes the frames rendered since the last call; writes the file once complete.
    void collect();
    // The frames lost because the tap had moved on before they were collected.
    std::uint64_t lostFrames() const { return lost_; }

  private:
    const realtime::SampleTap& tap_;
    int sampleRate_;
    bool active_ = false;
    std::filesystem::path file_;
    std::vector<float> samples_;  // interleaved stereo
    std::size_t frames_ = 0;      // frames wanted
    std::size_t have_ = 0;        // frames collected
    std::uint64_t next_ = 0;      // next tap frame to take
    std::uint64_t lost_ = 0;
};

}  // namespace stagehand
