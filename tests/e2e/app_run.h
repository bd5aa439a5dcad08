// The end-to-end test harness: runs the stagehand binary headless with a script, each run in a
// folder of its own (output, settings and data), killed after 180 s at the latest so nothing
// hangs, and reads back its output, dumps and files.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace stagehand {

namespace fs = std::filesystem;

struct AppResult {
    int status = -1;
    std::string output;  // stdout and stderr together
};

// Runs a shell command to its end and collects what it printed and its exit status.
inline AppResult runCommand(const std::string& command) {
    AppResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

class AppRun : public ::testing::Test {
  public:
    AppRun() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        out = fs::temp_directory_path() /
              ("stagehand-e2e-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(out);
        fs::create_directories(out);
    }
    ~AppRun() override {
        if (!HasFailure()) fs::remove_all(out);
    }

    // The shell command that runs the binary headless with these arguments (and --out).
    std::string command(const std::string& arguments, int timeoutSeconds = 180) const {
        return "env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR='" +
               out.string() + "' XDG_CONFIG_HOME='" + (out / "config").string() +
               "' XDG_DATA_HOME='" + (out / "data").string() + "' " + wrapper + "timeout -s KILL " +
               std::to_string(timeoutSeconds) + " '" + binary + "' --headless --out '" +
               out.string() + "' " + startArguments + arguments + " 2>&1";
    }
    // Runs the binary headless with these arguments (and --out).
    AppResult run(const std::string& arguments) { return runCommand(command(arguments)); }
    // Writes a script into the output folder and runs it.
    AppResult runScript(const std::string& text, const std::string& more = "") {
        const fs::path file = out / "script.txt";
        std::ofstream(file) << text;
        return run("--script '" + file.string() + "' " + more);
    }
    // A stand-in file manager on the PATH: it records in out/"opened" the number of its
    // arguments, then each on a line of its own.
    void recordFolderOpener() {
        fs::create_directories(out / "bin");
        std::ofstream(out / "bin" / "xdg-open")
            << "#!/bin/sh\n{ echo $#; for a in \"$@\"; do echo \"$a\"; done; } > '"
            << (out / "opened").string() << "'\n";
        fs::permissions(out / "bin" / "xdg-open", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        wrapper = "PATH='" + (out / "bin").string() + ":" + (path ? path : "/usr/bin:/bin") + "' ";
    }
    // The text of the first object of that name in a dump.
    std::string dumpText(const std::string& dump, const std::string& name) {
        const auto json = readJson(dump + ".json");
        for (const auto& scene : json["scenes"])
            if (const auto* o = find(scene["objects"], name))
                return o->contains("text") ? (*o)["text"].get<std::string>() : "";
        return "<no " + name + ">";
    }
    nlohmann::json readJson(const std::string& name) {
        std::ifstream in(out / name);
        return nlohmann::json::parse(in, nullptr, false);
    }
    // The first object of that name in a dump, depth first.
    static const nlohmann::json* find(const nlohmann::json& objects, const std::string& name) {
        for (const auto& o : objects) {
            if (o["name"] == name) return &o;
            if (const auto* c = find(o["children"], name)) return c;
        }
        return nullptr;
    }

    fs::path out;
    // Put before every run's own arguments (e.g. "--scene Demo ").
    std::string startArguments;
    // The binary to run, and a command that runs it (empty: run it directly).
    std::string binary = STAGEHAND_BINARY;
    std::string wrapper;
};

}  // namespace stagehand
