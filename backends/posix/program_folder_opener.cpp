// Showing folders with a spawned program; see program_folder_opener.h.
#include "backends/posix/program_folder_opener.h"

#include "backends/posix/spawn_program.h"

namespace stagehand::posix {

bool ProgramFolderOpener::open(const std::filesystem::path& folder) {
    return spawnWithArgument(program_, folder.string());
}

}  // namespace stagehand::posix
