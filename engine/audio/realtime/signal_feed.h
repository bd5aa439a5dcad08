// A signal computed while it plays, instead of read from a clip: a test or measurement signal
// made on the audio thread, sample by sample. A sound source plays it like a mono clip at the
// output's rate, with its volume, pan, mute and tap. render() and restart() run on the audio thread
// and must never block, lock or allocate; the main thread owns the feed and keeps it alive while
// the audio thread may use it (as it does a clip).
#pragma once

#include <cstddef>

namespace stagehand::realtime {

class SignalFeed {
  public:
    virtual ~SignalFeed() = default;
    // The next `frames` samples (mono) into out.
    virtual void render(float* out, std::size_t frames) noexcept = 0;
    // Playback starts again from the beginning.
    virtual void restart() noexcept = 0;
};

}  // namespace stagehand::realtime
