// Decodes a streamed clip into the ring one voice plays from, ahead of that voice: the producer
// side of a ClipStream. Made on the main thread by the source that plays the clip; fill() runs on
// the stream feeder's thread or on the main thread, one caller at a time (the feeder sees to
// that). It decodes in order from the clip's file in memory, opening it again to go back to the
// start and decoding forward to where the voice is (so a loop, a restart or a catch-up after an
// underrun gives exactly the samples a whole clip holds). Decoding allocates, so this never runs
// on the audio thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/encoded_sound.h"
#include "engine/audio/realtime/clip_stream.h"
#include "engine/audio/sound_clip.h"

namespace stagehand {

class StreamDecoder {
  public:
    // How far the ring reaches ahead of the oldest frame the voice needs.
    static constexpr double kRingSeconds = 4;

    explicit StreamDecoder(std::shared_ptr<const SoundClip> clip);
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    realtime::ClipStream& stream() { return stream_; }
    const SoundClip& clip() const { return *clip_; }

    // Decodes what the voice will need next, as far as the ring has room.
    void fill();
    // Main thread: logs once that the voice played silence for frames not decoded in time.
    void reportUnderruns();

  private:
    // Makes the reader give clip frame `frame` next; false when the file cannot be read.
    bool moveTo(std::size_t frame);

    std::shared_ptr<const SoundClip> clip_;
    realtime::ClipStream stream_;
    std::unique_ptr<EncodedSoundReader> reader_;
    std::size_t next_ = 0;  // the clip frame the reader gives next
    std::uint32_t pass_ = 0;
    std::int64_t written_ = 0;  // stream frames of this pass written so far
    std::vector<float> skipped_;
    bool reported_ = false;
};

}  // namespace stagehand
