// A stand-in opener program for tests: a shell script that writes its argument count and its
// arguments, one a line, to a file, which recorded() reads once it is there (a bounded wait).
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "temp_folder.h"

namespace stagehand::posix {

class RecordingProgram {
  public:
    explicit RecordingProgram(testing::TempFolder& dir) : dir_(dir) {
        dir.write("opener", "#!/bin/sh\n{ echo $#; for a in \"$@\"; do echo \"$a\"; done; } > '" +
                                (dir / "args.tmp").string() + "'\nmv '" +
                                (dir / "args.tmp").string() + "' '" + (dir / "args").string() +
                                "'\n");
        std::filesystem::permissions(dir / "opener", std::filesystem::perms::owner_all);
    }
    std::string program() const { return (dir_ / "opener").string(); }
    bool ran() const { return std::filesystem::exists(dir_ / "args"); }
    // The lines the program wrote ("" when it did not run within 5 s).
    std::string recorded() const {
        for (int i = 0; i < 500 && !ran(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(dir_ / "args");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

  private:
    testing::TempFolder& dir_;
};

}  // namespace stagehand::posix
