// Output recording to WAV; see output_recorder.h. Main thread.
#include "engine/audio/output_recorder.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/number_text.h"
#include "engine/audio/realtime/sample_tap.h"
#include "engine/audio/sound_file.h"
#include "engine/core/log.h"

namespace stagehand {

bool OutputRecorder::start(const std::filesystem::path& file, double seconds) {
    if (!(seconds > 0 && seconds <= 3600)) {
        log::error("Cannot record " + numberText(seconds) + " s of output (0 .. 3600 s)");
        return false;
    }
    if (active_) log::warning("Recording to '" + file_.string() + "' abandoned for a new one");
    file_ = file;
    frames_ = static_cast<std::size_t>(std::llround(seconds * sampleRate_));
    samples_.assign(frames_ * realtime::SampleTap::kChannels, 0.0f);
    have_ = 0;
    lost_ = 0;
    next_ = tap_.framesWritten();
    active_ = true;
    log::info("Recording " + numberText(seconds) + " s of output to '" + file_.string() + "'");
    return true;
}

void OutputRecorder::collect() {
    if (!active_) return;
    const std::uint64_t end = tap_.framesWritten();
    const auto take =
        static_cast<std::size_t>(std::min<std::uint64_t>(end - next_, frames_ - have_));
    lost_ += tap_.copyRange(next_, take, samples_.data() + have_ * realtime::SampleTap::kChannels);
    have_ += take;
    next_ += take;
    if (have_ < frames_) return;
    active_ = false;
    if (lost_ > 0)
        log::warning("Output recording missed " + std::to_string(lost_) +
                     " frames (the frame loop fell behind); they are silent in the file");
    if (writeWavFile(file_, samples_, realtime::SampleTap::kChannels, sampleRate_))
        log::info("Recorded output to '" + file_.string() + "'");
    samples_.clear();
    samples_.shrink_to_fit();
}

}  // namespace stagehand
