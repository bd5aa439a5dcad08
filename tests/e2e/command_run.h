// Runs a bash command line for the command-line tools' end-to-end tests, with its standard output
// and standard error kept apart, and its exit status.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace stagehand::testing_commands {

struct CommandRun {
    int status = -1;
    std::string out, err;
};

// Runs `line` from a script written in `dir` (which must exist); standard error goes to a file
// there.
inline CommandRun runShell(const std::filesystem::path& dir, const std::string& line) {
    const std::filesystem::path err = dir / "stderr.txt";
    const std::filesystem::path script = dir / "command.sh";
    std::ofstream(script) << "exec 2>'" << err.string() << "'\n" << line << "\n";
    CommandRun r;
    FILE* pipe = ::popen(("bash '" + script.string() + "'").c_str(), "r");
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

}  // namespace stagehand::testing_commands
