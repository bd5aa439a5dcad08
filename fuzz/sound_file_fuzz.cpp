// The sound-file reader: any bytes give a clip or a logged refusal; a clip has a sane format and
// exactly frames x channels samples, within the clip limit.
#include "engine/audio/sound_file.h"
#include "engine/core/log.h"
#include "fuzz_support.h"

using namespace stagehand;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (log::setConsoleEnabled(false), true);
    (void)quiet;
    const fuzz::InputFile input(data, size);
    LogCapture logs;
    const std::shared_ptr<SoundClip> clip = readSoundFile(input.path(), "fuzz");
    if (!clip) {
        fuzz::check(logs.count(LogLevel::Error) > 0, "a refused file logs why");
        return 0;
    }
    fuzz::check(clip->channels() >= 1 && clip->channels() <= 64, "a clip has channels");
    fuzz::check(clip->sampleRate() >= 1, "a clip has a rate");
    fuzz::check(clip->samples().size() == clip->frames() * std::size_t(clip->channels()),
                "samples are whole frames");
    fuzz::check(clip->samples().size() <= kMaxClipSamples, "clips keep to their limit");
    return 0;
}
