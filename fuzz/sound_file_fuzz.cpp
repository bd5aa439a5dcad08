// The sound-file readers: any bytes give a clip or a logged refusal; a clip has a sane format and
// exactly frames x channels samples, within the clip limit. The same bytes read as a streamed
// clip decode through its ring to whole frames, however damaged the rest of the file is.
#include "engine/audio/sound_file.h"
#include "engine/audio/stream_decoder.h"
#include "engine/core/log.h"
#include "fuzz_support.h"

using namespace stagehand;

namespace {

void checkFormat(const SoundClip& clip) {
    fuzz::check(clip.channels() >= 1 && clip.channels() <= 64, "a clip has channels");
    fuzz::check(clip.sampleRate() >= 1, "a clip has a rate");
    fuzz::check(clip.frames() * std::size_t(clip.channels()) <= kMaxClipSamples,
                "clips keep to their limit");
}

// Plays a streamed clip's first frames the way a voice reads them, decoding between reads.
void playStream(const std::shared_ptr<SoundClip>& clip) {
    StreamDecoder decoder(clip);
    realtime::ClipStream& stream = decoder.stream();
    const auto frames = std::int64_t(clip->frames());
    std::int64_t s = 0;
    for (int round = 0; round < 4 && s < frames; ++round) {
        decoder.fill();
        stream.beginRead();
        for (std::int64_t end = std::min(frames, s + stream.ringFrames()); s < end; ++s) {
            const float* frame = stream.frame(s);
            fuzz::check(frame != nullptr, "a filled ring holds the frames ahead of the voice");
            for (int c = 0; c < clip->channels(); ++c) (void)*(frame + c);
        }
        stream.release(s);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (log::setConsoleEnabled(false), true);
    (void)quiet;
    const fuzz::InputFile input(data, size);
    LogCapture logs;
    const std::shared_ptr<SoundClip> clip = readSoundFile(input.path(), "fuzz");
    if (!clip) {
        fuzz::check(logs.count(LogLevel::Error) > 0, "a refused file logs why");
    } else {
        checkFormat(*clip);
        fuzz::check(clip->samples().size() == clip->frames() * std::size_t(clip->channels()),
                    "samples are whole frames");
    }
    const std::shared_ptr<SoundClip> streamed = streamSoundFile(input.path(), "fuzz");
    if (!streamed) return 0;
    checkFormat(*streamed);
    if (streamed->streamed()) playStream(streamed);
    return 0;
}
