// Opening web addresses with posix_spawnp: argv is {opener, address}, no shell is involved.
#include "engine/platform/web_address.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace stagehand::platform {
namespace {

std::string& opener() {
    static std::string program = "xdg-open";
    return program;
}

}  // namespace

void setWebOpener(std::string program) {
    opener() = std::move(program);
}
const std::string& webOpener() {
    return opener();
}

bool openWebAddress(std::string_view address) {
    if (address.empty() || address.front() == '-') {
        log::warning("Refused to open the web address '" + std::string(address) +
                     "': it is empty or begins with '-'");
        return false;
    }
    std::string program = opener();
    std::string arg(address);
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log::warning("Could not start " + program + " to open " + arg + ": " + std::strerror(rc));
        return false;
    }
    // The opener returns quickly once the browser has the address; reap it off the main thread.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace stagehand::platform
