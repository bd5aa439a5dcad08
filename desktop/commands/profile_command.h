// `stagehand profile record`: records the running band peaks of a sound file or the microphone
// into a spectrum profile (JSON), for spectrum sources to start from. Main thread; runs its own
// world and audio system and returns the process's exit status.
#pragma once

#include <string>
#include <vector>

namespace stagehand {

// arguments: everything after "profile". 0 when written, 1 when the input or the profile could
// not be read or written, 2 for a bad command line.
int runProfileCommand(const std::vector<std::string>& arguments);

}  // namespace stagehand
