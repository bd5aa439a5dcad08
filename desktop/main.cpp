// The stagehand binary: reads the command line and runs the app. Main thread only.
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/app_options.h"
#include "desktop/app_runner.h"
#include "desktop/commands/meter_commands.h"
#include "desktop/commands/profile_command.h"
#include "desktop/commands/report_command.h"
#include "desktop/resource_folder.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments[0] == "profile")
        return stagehand::runProfileCommand({arguments.begin() + 1, arguments.end()});
    if (!arguments.empty() && arguments[0] == "report")
        return stagehand::runReportCommand(
            {arguments.begin() + 1, arguments.end()}, stdout, stderr,
            stagehand::findResourceFolder({}, stagehand::runningBinary()));
    if (auto status = stagehand::runMeterCommand(arguments)) return *status;
    std::string error;
    auto options = stagehand::parseAppOptions(arguments, &error);
    if (!options) {
        std::fprintf(stderr, "stagehand: %s\n%s", error.c_str(), stagehand::appUsage());
        return 2;
    }
    stagehand::AppRunner runner(std::move(*options));
    return runner.run();
}
