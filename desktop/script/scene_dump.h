// A JSON picture of every loaded scene's object tree for scripts and tests: for each object its
// name, tag, active flag, world position, the text of its label, and its rectangle on screen
// (pixels from the top-left corner) for UI elements and visible renderers, with its children in
// child order. Main thread only.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace stagehand {

class World;

// Keys keep the order above. {"scenes": [{"name": ..., "objects": [...]}, ...]}; the persistent
// scene comes last, as "Persistent", when it holds anything.
nlohmann::ordered_json dumpScenes(const World& world);
bool writeSceneDump(const World& world, const std::filesystem::path& file, std::string* error);

}  // namespace stagehand
