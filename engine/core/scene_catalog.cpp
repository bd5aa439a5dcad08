// The catalogue of scenes that can be loaded. Main thread only.
#include "engine/core/scene_catalog.h"

namespace stagehand {

int SceneCatalog::add(std::string name, SceneBuilder builder) {
    int existing = indexOf(name);
    if (existing >= 0) {
        entries_[static_cast<std::size_t>(existing)].builder = std::move(builder);
        return existing;
    }
    entries_.push_back({std::move(name), std::move(builder)});
    return static_cast<int>(entries_.size()) - 1;
}

int SceneCatalog::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string* SceneCatalog::nameAt(int index) const {
    if (index < 0 || index >= size()) return nullptr;
    return &entries_[static_cast<std::size_t>(index)].name;
}

const SceneBuilder* SceneCatalog::builderAt(int index) const {
    if (index < 0 || index >= size()) return nullptr;
    return &entries_[static_cast<std::size_t>(index)].builder;
}

}  // namespace stagehand
