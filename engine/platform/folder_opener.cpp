// The checks every folder passes before it reaches the system's opener. Main thread.
#include "engine/platform/folder_opener.h"

#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/system_slot.h"

namespace stagehand::platform {

std::unique_ptr<FolderOpener> useFolderOpener(std::unique_ptr<FolderOpener> opener) {
    return replaceInSlot(std::move(opener));
}

bool openFolder(const std::filesystem::path& folder) {
    // Absolute paths begin with '/', so an opener program never reads one as an option.
    std::error_code error;
    if (!folder.is_absolute() || !std::filesystem::is_directory(folder, error)) {
        log::warning("Refused to open the folder '" + folder.string() +
                     "': it is not an absolute path of an existing folder");
        return false;
    }
    if (!systemSlot<FolderOpener>()) {
        log::warning("Cannot show the folder " + folder.string() +
                     ": this system has no file manager to open; nothing is opened");
        return false;
    }
    return systemSlot<FolderOpener>()->open(folder);
}

}  // namespace stagehand::platform
