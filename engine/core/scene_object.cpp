// Scene objects: hierarchy, transforms and components. Main thread only.
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace stagehand {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

// Children and components go with the object; their handles are released by their destructors.
SceneObject::~SceneObject() = default;

World& SceneObject::world() const {
    return scene_->world();
}

void SceneObject::setActive(bool active) {
    if (active != active_) changedAsChild();
    active_ = active;
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::refreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && active_;
    for (auto& c : children_) c->refreshActiveInHierarchy(activeInHierarchy_);
}

void SceneObject::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->setSceneRecursive(scene);
}

std::size_t SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

SceneObject* SceneObject::findDescendant(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (SceneObject* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

SceneObject& SceneObject::createChild(std::string name) {
    auto child = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *child;
    child->parent_ = this;
    child->scene_ = scene_;
    child->activeInHierarchy_ = activeInHierarchy_;
    children_.push_back(std::move(child));
    childrenChanged();
    return ref;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPlacement) {
    if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(*this))) return;
    Vec3 wp = worldPosition();
    Quat wr = worldRotation();
    Vec3 ws = worldScale();
    Scene* oldScene = scene_;

    std::unique_ptr<SceneObject> self;
    if (parent_) {
        auto& list = parent_->children_;
        auto it =
            std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
        self = std::move(*it);
        list.erase(it);
        parent_->childrenChanged();
    } else {
        self = scene_->releaseRoot(*this);
    }
    parent_ = parent;
    placementChanged();
    if (parent) {
        setSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(self));
        parent->childrenChanged();
    } else {
        scene_->adoptRoot(std::move(self), scene_->roots_.size());
    }
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    if (keepWorldPlacement) {
        setWorldPosition(wp);
        setWorldRotation(wr);
        Vec3 ps = parent_ ? parent_->worldScale() : Vec3::one();
        setLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z});
    }
    if (scene_ && scene_ != oldScene && scene_->live()) world().componentAttachedTree(*this);
}

void SceneObject::setSiblingIndex(std::size_t index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    std::size_t from = siblingIndex();
    index = std::min(index, list.size() - 1);
    auto self = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    changedAsChild();
}

Mat4 SceneObject::localToWorld() const {
    if (worldStale_) {
        world_ = parent_ ? parent_->localToWorld() * localMatrix() : localMatrix();
        worldStale_ = false;
    }
    return world_;
}

void SceneObject::markWorldStale() {
    worldStale_ = true;
    for (const auto& child : children_) child->placementChanged();
}

void SceneObject::setWorldPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->worldToLocal().transformPoint(p) : p);
}

Quat SceneObject::worldRotation() const {
    return parent_ ? parent_->worldRotation() * rotation_ : rotation_;
}

void SceneObject::setWorldRotation(Quat q) {
    setLocalRotation(parent_ ? parent_->worldRotation().conjugate() * q : q);
}

Vec3 SceneObject::worldScale() const {
    return parent_ ? scaled(parent_->worldScale(), scale_) : scale_;
}

void SceneObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    changedAsChild();
    if (scene_ && scene_->live()) world().componentAttached(c);
}

}  // namespace stagehand
