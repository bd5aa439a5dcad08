// Shows folders in the file manager by starting a program (xdg-open unless told otherwise) with
// the folder as its single argument, never through a shell. Main thread; each spawned program is
// reaped on a short-lived thread of its own.
#pragma once

#include <string>

#include "engine/platform/folder_opener.h"

namespace stagehand::posix {

class ProgramFolderOpener : public platform::FolderOpener {
  public:
    explicit ProgramFolderOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    // Failing to start the program is logged, naming it and the folder.
    bool open(const std::filesystem::path& folder) override;

  private:
    std::string program_;
};

}  // namespace stagehand::posix
