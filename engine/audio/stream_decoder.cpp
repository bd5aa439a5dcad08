// Decoding a streamed clip ahead of its voice; see stream_decoder.h. Feeder or main thread,
// except reportUnderruns (main thread).
#include "engine/audio/stream_decoder.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace stagehand {

namespace {
// Frames decoded per piece: each piece is published as soon as it is written.
constexpr std::size_t kPieceFrames = 4096;
}  // namespace

StreamDecoder::StreamDecoder(std::shared_ptr<const SoundClip> clip)
    : clip_(std::move(clip)),
      stream_(clip_->samples(), clip_->frames(), clip_->channels(),
              std::size_t(kRingSeconds * clip_->sampleRate())),
      written_(stream_.headFrames()) {}

bool StreamDecoder::moveTo(std::size_t frame) {
    if (reader_ && next_ == frame) return true;
    if (!reader_ || frame < next_ || !reader_->handle()) {
        reader_ = std::make_unique<EncodedSoundReader>(*clip_->encoded());
        next_ = 0;
        if (!reader_->handle()) return false;
    }
    // Decoded and dropped rather than sought: the decoder's seek lands on other samples than a
    // straight decode gives, which would put the clip out of step with the others.
    skipped_.resize(kPieceFrames * std::size_t(clip_->channels()));
    while (next_ < frame) {
        const auto want = sf_count_t(std::min(kPieceFrames, frame - next_));
        const sf_count_t got = sf_readf_float(reader_->handle(), skipped_.data(), want);
        if (got <= 0) return false;
        next_ += std::size_t(got);
    }
    return true;
}

void StreamDecoder::fill() {
    const auto length = std::int64_t(stream_.clipFrames());
    const auto channels = std::size_t(stream_.channels());
    for (;;) {
        const realtime::ClipStream::Need need = stream_.need();
        if (need.pass != pass_) {
            pass_ = need.pass;
            written_ = stream_.headFrames();
        }
        // Past what was written: the voice played silence there; go on from where it is.
        written_ = std::max(written_, need.from);
        const std::int64_t upTo = std::max(need.from, stream_.headFrames()) + stream_.ringFrames();
        if (written_ >= upTo) return;
        const auto frame = std::size_t(written_ % length);
        const std::size_t n = std::min({std::size_t(upTo - written_), std::size_t(length) - frame,
                                        stream_.room(written_), kPieceFrames});
        float* to = stream_.slot(written_);
        std::size_t got = 0;
        if (moveTo(frame))
            got = std::size_t(
                std::max<sf_count_t>(sf_readf_float(reader_->handle(), to, sf_count_t(n)), 0));
        // A file that decoded at load and fails now plays silence rather than stale samples.
        std::fill(to + got * channels, to + n * channels, 0.0f);
        next_ = got == n ? frame + n : std::size_t(-1);
        if (got < n) reader_.reset();
        written_ += std::int64_t(n);
        stream_.publish(pass_, written_);
    }
}

void StreamDecoder::reportUnderruns() {
    if (reported_) return;
    const std::uint64_t missing = stream_.missingFrames();
    if (missing == 0) return;
    reported_ = true;
    log::warning("Sound clip '" + clip_->name() + "' was not decoded in time: " +
                 std::to_string(missing) + " frames played as silence");
}

}  // namespace stagehand
