// Starting a helper program with one argument, never through a shell (posix_spawnp with argv
// {program, argument}), without waiting for it: a short-lived thread reaps it. Main thread.
#pragma once

#include <string>

namespace stagehand::posix {

// False, with a log line naming the program and the argument, when it cannot be started.
bool spawnWithArgument(const std::string& program, const std::string& argument);

}  // namespace stagehand::posix
