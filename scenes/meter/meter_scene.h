// The sound level meter screen ("SoundLevelMeter"): the shell's portrait frame with the meter's
// page (reading, limit, history, bands, controls) and its self-test page. Main thread only.
#pragma once

namespace stagehand {

class Scene;

inline constexpr const char* kSoundLevelMeterSceneName = "SoundLevelMeter";

void buildSoundLevelMeterScene(Scene& scene);

}  // namespace stagehand
