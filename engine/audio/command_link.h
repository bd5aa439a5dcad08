// The main thread's end of the command queue to the audio thread. It stamps each command with a
// serial number, and keeps objects the audio thread may still be using (clips, voices, mixer
// graphs, captures) alive until the audio thread has applied a command sent after they were let
// go. Main thread only; owned by the AudioContext.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/realtime/mix_renderer.h"

namespace stagehand {

class CommandLink {
  public:
    explicit CommandLink(realtime::MixRenderer& renderer) : renderer_(renderer) {}

    // When the queue is full: a frame-driven device drains it by rendering nothing (set by the
    // audio system); otherwise the command is dropped with a log line.
    void setDrain(std::function<void()> drain) { drain_ = std::move(drain); }

    // Queues a command; false (logged) when it could not be queued.
    bool send(realtime::AudioCommand command);
    // The serial of the last command queued, and whether the audio thread has applied it.
    std::uint64_t lastSerial() const { return sent_; }
    bool applied(std::uint64_t serial) const { return renderer_.appliedSerial() >= serial; }

    // Keeps an object alive until the audio thread has applied everything sent so far.
    void retire(std::shared_ptr<void> object);
    // Frees what the audio thread has let go of.
    void collect();
    std::size_t retiredCount() const { return retired_.size(); }

  private:
    struct Retired {
        std::uint64_t serial;
        std::shared_ptr<void> object;
    };
    realtime::MixRenderer& renderer_;
    std::function<void()> drain_;
    std::uint64_t sent_ = 0;
    bool dropped_ = false;
    std::vector<Retired> retired_;
};

}  // namespace stagehand
