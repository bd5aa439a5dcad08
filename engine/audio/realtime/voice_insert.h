// A processor a voice runs what it plays through on the audio thread, after the clip (with the
// voice's volume and pan) and before the bus and the tap: a live microphone's strip, a loop, an
// effect. It runs every block while it is set, whether the clip plays or not (a stopped voice
// gives it silence), so what it holds rings on. Made and owned on the main thread (kept alive
// until the audio thread has let go of it); process() never blocks, locks or allocates.
#pragma once

#include <cstddef>

namespace stagehand::realtime {

class VoiceInsert {
  public:
    virtual ~VoiceInsert() = default;
    // Audio thread: rewrites `frames` frames of interleaved stereo in place (at most one control
    // block).
    virtual void process(float* interleaved, std::size_t frames) noexcept = 0;
};

}  // namespace stagehand::realtime
