// The control rate of the render path: gains, filter settings and the compressor's detector move
// once per block of kControlFrames output frames. Blocks are counted from the first frame ever
// rendered, so the output does not depend on how the device splits its buffers. Audio thread only.
#pragma once

#include <cstddef>

namespace stagehand::realtime {

inline constexpr std::size_t kControlFrames = 64;

// Output is always interleaved stereo.
inline constexpr int kOutputChannels = 2;

}  // namespace stagehand::realtime
