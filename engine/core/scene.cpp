// Scenes and their root objects. Main thread only.
#include "engine/core/scene.h"

#include <algorithm>

namespace stagehand {

Scene::Scene(World& world, std::string name, int buildIndex, bool live)
    : world_(&world), name_(std::move(name)), buildIndex_(buildIndex), live_(live) {}

Scene::~Scene() = default;

SceneObject& Scene::createRoot(std::string name) {
    auto o = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *o;
    adoptRoot(std::move(o), roots_.size());
    return ref;
}

void Scene::adoptRoot(std::unique_ptr<SceneObject> object, std::size_t index) {
    object->parent_ = nullptr;
    object->placementChanged();
    object->setSceneRecursive(this);
    object->refreshActiveInHierarchy(true);
    index = std::min(index, roots_.size());
    roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(index), std::move(object));
}

std::unique_ptr<SceneObject> Scene::releaseRoot(SceneObject& object) {
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [&](const auto& p) { return p.get() == &object; });
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

}  // namespace stagehand
