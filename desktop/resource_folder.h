// Where the app's resources are, so a build tree and an installed copy both run wherever they
// lie: the folder given with --resources; else "resources" beside the binary (a build tree);
// else the installed folder relative to the binary ("../share/stagehand/resources" for a binary
// in "bin"). Main thread, once at start.
#pragma once

#include <filesystem>
#include <optional>

namespace stagehand {

// The binary that runs now (through /proc/self/exe), or empty when the system does not say.
std::filesystem::path runningBinary();

// The resource folder for a binary at `binary`, or `chosen` when it is not empty. None, with a log
// line naming the places looked at, when the folder is not there.
std::optional<std::filesystem::path> findResourceFolder(const std::filesystem::path& chosen,
                                                        const std::filesystem::path& binary);

}  // namespace stagehand
