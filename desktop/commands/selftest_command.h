// `stagehand selftest [--rate N]`: runs the meter's electrical self-test at 48000 and 44100 Hz
// (or the one rate given) and prints its table. Main thread; runs to completion.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace stagehand {

// 0 when every check passes, 1 when one fails, 2 for a bad option.
int runSelftestCommand(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);

}  // namespace stagehand
