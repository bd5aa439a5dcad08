// What the audio thread needs of a clip: its interleaved samples (or the stream it is decoded
// into, or the feed that computes it), channel count, length and rate. A view into a SoundClip's
// storage; the main thread keeps the clip (and the stream) alive while the audio thread may use the
// view. Capture writes into the samples on the audio thread.
#pragma once

#include <cstddef>

namespace stagehand::realtime {

class ClipStream;
class SignalFeed;

struct ClipData {
    float* samples = nullptr;      // frames * channels, interleaved; null for a streamed clip
    ClipStream* stream = nullptr;  // a long clip decoded while it plays
    std::size_t frames = 0;
    int channels = 0;
    int sampleRate = 0;
    SignalFeed* signal = nullptr;  // a signal computed while it plays (mono, endless)
};

}  // namespace stagehand::realtime
