// Showing a folder of the user's files in the system's file manager (where a saved measurement
// log lies). The engine checks the folder; the system's opener (a backend, chosen by the app at
// start) hands it on. Main thread only; the opener in use is process-wide and owned here.
#pragma once

#include <filesystem>
#include <memory>

namespace stagehand::platform {

// What a system provides to show a folder. Implementations live under backends/.
class FolderOpener {
  public:
    virtual ~FolderOpener() = default;
    // Hands a folder that passed the checks of openFolder to the system. Returns whether the
    // system took it; failures are logged by the opener.
    virtual bool open(const std::filesystem::path& folder) = 0;
};

// Opens the folder with the opener in use. Refuses (false, log line) a path that is not
// absolute or is not an existing folder; without an opener the log says so.
bool openFolder(const std::filesystem::path& folder);

// The opener in use from now on (null: none). Returns the one it replaces.
std::unique_ptr<FolderOpener> useFolderOpener(std::unique_ptr<FolderOpener> opener);

}  // namespace stagehand::platform
