#include "desktop/commands/meter_commands.h"

#include <cstdio>

#include "desktop/commands/broker_command.h"
#include "desktop/commands/measure_command.h"
#include "desktop/commands/selftest_command.h"

namespace stagehand {

std::optional<int> runMeterCommand(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return std::nullopt;
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (arguments[0] == "measure") return runMeasureCommand(rest, stdout, stderr);
    if (arguments[0] == "selftest") return runSelftestCommand(rest, stdout, stderr);
    if (arguments[0] == "broker") return runBrokerCommand(rest, stdin, stdout, stderr);
    return std::nullopt;
}

}  // namespace stagehand
