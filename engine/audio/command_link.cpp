// Command sending and deferred freeing; see command_link.h. Main thread.
#include "engine/audio/command_link.h"

#include <algorithm>
#include <limits>

#include "engine/core/log.h"

namespace stagehand {

bool CommandLink::send(realtime::AudioCommand command) {
    command.serial = sent_ + 1;
    if (!renderer_.commands().push(command)) {
        if (drain_) drain_();
        if (!renderer_.commands().push(command)) {
            log::error("Audio command queue is full; a command to the audio thread was dropped");
            dropped_ = true;
            return false;
        }
    }
    ++sent_;
    return true;
}

void CommandLink::retire(std::shared_ptr<void> object) {
    if (!object) return;
    // Nothing sent yet: the audio thread has never seen it.
    if (sent_ == 0) return;
    // After a dropped command the audio thread may still hold what that command let go of; keep
    // everything from then on until shutdown rather than guess.
    const std::uint64_t serial = dropped_ ? std::numeric_limits<std::uint64_t>::max() : sent_;
    retired_.push_back({serial, std::move(object)});
}

void CommandLink::collect() {
    const std::uint64_t applied = renderer_.appliedSerial();
    std::erase_if(retired_, [applied](const Retired& r) { return r.serial <= applied; });
}

}  // namespace stagehand
