// The audio thread's whole job: apply the queued commands, take the microphone input, render every
// voice into its group, run the groups children-first into the master and hand the master to the
// device, keeping taps of every voice and of the output. render() never blocks, locks or
// allocates. Created and owned by the main thread (AudioSystem); the device's thread calls
// render() between the device's start and stop, and nothing else touches the audio-thread state.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/audio/realtime/audio_command.h"
#include "engine/audio/realtime/control_block.h"
#include "engine/audio/realtime/sample_tap.h"
#include "engine/audio/realtime/spsc_queue.h"

namespace stagehand::realtime {

class MixGraph;
class Voice;
class CaptureSession;

class MixRenderer {
  public:
    static constexpr std::size_t kMaxVoices = 256;
    static constexpr std::size_t kMaxCaptures = 8;

    explicit MixRenderer(int sampleRate, std::size_t commandCapacity = 4096);
    MixRenderer(const MixRenderer&) = delete;
    MixRenderer& operator=(const MixRenderer&) = delete;

    int sampleRate() const { return sampleRate_; }

    // Main thread: where commands go, and how far the audio thread has got with them.
    SpscQueue<AudioCommand>& commands() { return commands_; }
    std::uint64_t appliedSerial() const { return applied_.load(std::memory_order_acquire); }
    // The app's total output (after the mixer).
    const SampleTap& outputTap() const { return outputTap_; }
    std::uint64_t framesRendered() const { return rendered_.load(std::memory_order_acquire); }

    // Audio thread: renders frames of interleaved stereo into out.
    void render(float* out, std::size_t frames) noexcept;

  private:
    // Returns the serial of the last command applied (0: none).
    std::uint64_t applyCommands() noexcept;
    void apply(const AudioCommand& c) noexcept;
    void beginBlock() noexcept;
    void renderChunk(float* out, std::size_t offset, std::size_t frames) noexcept;
    // The bus a voice with this route adds into, opened for this chunk.
    float* busFor(int route, std::size_t frames) noexcept;

    int sampleRate_;
    SpscQueue<AudioCommand> commands_;
    std::atomic<std::uint64_t> applied_{0};
    std::atomic<std::uint64_t> rendered_{0};
    SampleTap outputTap_;

    // Audio thread only.
    std::array<Voice*, kMaxVoices> voices_{};
    std::size_t voiceCount_ = 0;
    std::array<CaptureSession*, kMaxCaptures> captures_{};
    std::size_t captureCount_ = 0;
    MixGraph* graph_ = nullptr;
    std::uint64_t frame_ = 0;
    // The master when no mixer graph is set: a plain sum.
    alignas(64) std::array<float, kControlFrames * kOutputChannels> plainBus_{};
};

}  // namespace stagehand::realtime
