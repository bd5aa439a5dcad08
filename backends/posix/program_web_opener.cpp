// Opening web addresses with posix_spawnp: argv is {program, address}, no shell is involved.
#include "backends/posix/program_web_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace stagehand::posix {

bool ProgramWebOpener::open(const std::string& address) {
    std::string program = program_;
    std::string arg = address;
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

}  // namespace stagehand::posix
