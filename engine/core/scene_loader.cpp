// Loading, unloading and keeping scenes. Main thread only.
#include "engine/core/scene_loader.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace stagehand {

SceneLoader::SceneLoader(World& world)
    : world_(world), persistent_(std::make_unique<Scene>(world, "Persistent", -1, true)) {
    loaded_.push_back(std::make_unique<Scene>(world, "Untitled", -1, true));
}

void SceneLoader::unloadAll() {
    // Callbacks run while the world is still whole.
    for (auto& s : loaded_) unload(*s);
    unload(*persistent_);
    loaded_.clear();
    pending_.clear();
}

int SceneLoader::buildIndexOf(std::string_view name) const {
    const int index = catalog_.indexOf(name);
    if (index < 0)
        log::warning("Scene '" + std::string(name) + "' is not in the build list; staying here");
    return index;
}

bool SceneLoader::hasBuilder(int buildIndex) const {
    if (catalog_.builderAt(buildIndex)) return true;
    log::warning("No scene at build index " + std::to_string(buildIndex));
    return false;
}

bool SceneLoader::load(std::string_view name) {
    const int index = buildIndexOf(name);
    return index >= 0 && load(index);
}

bool SceneLoader::load(int buildIndex) {
    if (!hasBuilder(buildIndex)) return false;
    pending_.push_back(
        {PendingLoad::Kind::Replace, buildIndex, std::make_shared<SceneOperation>(), 0});
    return true;
}

std::shared_ptr<SceneOperation> SceneLoader::loadAsync(std::string_view name) {
    const int index = buildIndexOf(name);
    if (index < 0) return nullptr;
    auto op = std::make_shared<SceneOperation>();
    pending_.push_back({PendingLoad::Kind::Replace, index, op, 1});
    return op;
}

std::shared_ptr<SceneOperation> SceneLoader::loadAdditiveAsync(int buildIndex) {
    if (!hasBuilder(buildIndex)) return nullptr;
    auto op = std::make_shared<SceneOperation>();
    pending_.push_back({PendingLoad::Kind::Additive, buildIndex, op, 1});
    return op;
}

std::shared_ptr<SceneOperation> SceneLoader::unloadAsync(int buildIndex) {
    auto op = std::make_shared<SceneOperation>();
    pending_.push_back({PendingLoad::Kind::Unload, buildIndex, op, 1});
    return op;
}

bool SceneLoader::loadNow(std::string_view name) {
    const int index = buildIndexOf(name);
    if (index < 0) return false;
    replaceWith(index);
    return true;
}

bool SceneLoader::isLoaded(std::string_view name) const {
    return std::any_of(loaded_.begin(), loaded_.end(),
                       [&](const auto& s) { return s->name() == name; });
}

Scene& SceneLoader::active() {
    if (loaded_.empty()) loaded_.push_back(std::make_unique<Scene>(world_, "Untitled", -1, true));
    return *loaded_.front();
}

void SceneLoader::keepAcrossLoads(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent()) root = root->parent();
    Scene* from = root->scene();
    if (from == persistent_.get()) return;
    if (!from || !from->live()) {
        log::warning("Only objects in a loaded scene can be kept across loads", &object);
        return;
    }
    auto owned = from->releaseRoot(*root);
    if (owned) persistent_->adoptRoot(std::move(owned), persistent_->roots_.size());
}

std::unique_ptr<Scene> SceneLoader::build(int buildIndex) {
    auto scene = std::make_unique<Scene>(world_, *catalog_.nameAt(buildIndex), buildIndex, true);
    // Callers hold a creation batch, so the created callbacks run once the scene is in place.
    (*catalog_.builderAt(buildIndex))(*scene);
    return scene;
}

void SceneLoader::replaceWith(int buildIndex) {
    for (auto& s : loaded_) unload(*s);
    loaded_.clear();
    World::CreationBatch batch(world_);
    loaded_.push_back(build(buildIndex));
}

void SceneLoader::unload(Scene& scene) {
    while (!scene.roots_.empty()) world_.destroyTreeNow(*scene.roots_.back());
}

void SceneLoader::applyPending() {
    auto loads = std::move(pending_);
    pending_.clear();
    for (auto& load : loads) {
        if (load.framesLeft > 0) {
            --load.framesLeft;
            load.op->progress_ = 0.9f;
            pending_.push_back(std::move(load));
            continue;
        }
        switch (load.kind) {
            case PendingLoad::Kind::Replace:
                replaceWith(load.buildIndex);
                break;
            case PendingLoad::Kind::Additive: {
                World::CreationBatch batch(world_);
                loaded_.push_back(build(load.buildIndex));
                break;
            }
            case PendingLoad::Kind::Unload: {
                auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](const auto& s) {
                    return s->buildIndex() == load.buildIndex;
                });
                if (it == loaded_.end()) {
                    log::warning("Unload: no loaded scene has build index " +
                                 std::to_string(load.buildIndex));
                } else {
                    unload(**it);
                    loaded_.erase(it);
                }
                break;
            }
        }
        load.op->progress_ = 1;
        load.op->done_ = true;
    }
}

}  // namespace stagehand
