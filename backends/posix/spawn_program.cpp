// Starting a helper program with posix_spawnp: argv is {program, argument}, no shell is involved.
#include "backends/posix/spawn_program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace stagehand::posix {

bool spawnWithArgument(const std::string& program, const std::string& argument) {
    std::string name = program;
    std::string arg = argument;
    char* argv[] = {name.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, name.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log::warning("Could not start " + name + " to open " + arg + ": " + std::strerror(rc));
        return false;
    }
    // The opener returns quickly once it has handed the argument on; reap it off the main thread.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace stagehand::posix
