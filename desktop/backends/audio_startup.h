// The desktop's choice of audio backends: puts the audio system into the world as the options
// say, with the SDL2 output (falling back to the null device when there is no sound output), the
// offline device or the null device; SDL2 microphones or the stand-in microphone of --mic; and the
// mixer layout. Main thread, once at start; the world owns the system it adds. The device, rate
// and buffer size are logged.
#pragma once

#include "engine/audio/audio_options.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace stagehand {

AudioSystem& startAudio(World& world, const AudioOptions& options);

}  // namespace stagehand
