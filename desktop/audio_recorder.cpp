// Recording the output for scripts.
#include "desktop/audio_recorder.h"

#include "engine/audio/audio_system.h"

namespace stagehand {

bool AudioRecorder::begin(const std::filesystem::path& wavFile, float seconds, std::string* error) {
    if (audio_.recordOutput(wavFile, double(seconds))) return true;
    if (error) *error = "the audio output cannot be recorded (see the log)";
    return false;
}

bool AudioRecorder::finish(std::string* error) {
    if (!audio_.recordingOutput()) return true;
    if (error) *error = "the recording has not received all its samples yet";
    return false;
}

}  // namespace stagehand
