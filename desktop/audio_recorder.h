// The script's `record` command on the audio system: the app's total output for the next seconds
// goes to a WAV file. Main thread only; borrows the world's audio system.
#pragma once

#include "desktop/script/script_driver.h"

namespace stagehand {

class AudioSystem;

class AudioRecorder final : public ScriptRecorder {
  public:
    explicit AudioRecorder(AudioSystem& audio) : audio_(audio) {}
    bool begin(const std::filesystem::path& wavFile, float seconds, std::string* error) override;
    bool finish(std::string* error) override;

  private:
    AudioSystem& audio_;
};

}  // namespace stagehand
