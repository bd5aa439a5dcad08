// One open capture stream as the audio thread sees it: a microphone, or a generator standing in
// for one. Opened and destroyed on the main thread; read only on the audio thread.
#pragma once

#include <cstddef>

namespace stagehand::realtime {

class CaptureInput {
  public:
    virtual ~CaptureInput() = default;
    // Audio thread; never blocks, locks or allocates. A stream paced by the output (a generator)
    // delivers exactly `wanted` samples; a stream with its own clock (a device) delivers what has
    // arrived, at most `capacity`. Returns the count written to out (mono).
    virtual std::size_t read(float* out, std::size_t wanted, std::size_t capacity) noexcept = 0;
    // Main thread: whether the device behind the stream went away (a generator never does).
    virtual bool disconnected() const { return false; }
};

}  // namespace stagehand::realtime
