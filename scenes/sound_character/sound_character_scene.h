// The sound character screen: the microphone's spectrum as a row of bars over a fixed band set
// chosen on screen (31 bands at first), with falling peak markers, the band centres under the
// bars, bars coloured by height and a sensitivity slider. Portrait, in the shell's frame, with
// its back and help buttons. Main thread only.
#pragma once

namespace stagehand {

class Scene;

inline constexpr const char* kSoundCharacterSceneName = "SoundCharacter";

void buildSoundCharacterScene(Scene& scene);

}  // namespace stagehand
