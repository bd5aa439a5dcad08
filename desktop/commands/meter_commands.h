// The meter's command-line tools: `stagehand measure ...`, `stagehand selftest ...` and, for the
// remote meters, `stagehand broker ...`. Main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace stagehand {

// The exit status when the first argument names one of the tools, else none.
std::optional<int> runMeterCommand(const std::vector<std::string>& arguments);

}  // namespace stagehand
