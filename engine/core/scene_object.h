// A scene object: name, tag, active flag, a local transform, ordered children and components.
// Main thread only. An object owns its children and its components; its scene owns root objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace stagehand {

class Scene;

class SceneObject : public Referable {
  public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    // Own flag, and whether this and every ancestor are active.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Scene* scene() const { return scene_; }
    World& world() const;
    SceneObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject& child(std::size_t index) const { return *children_[index]; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    std::size_t siblingIndex() const;
    // Changes each time the children list changes in a way the UI layout sees: a child added,
    // removed, moved, destroyed, activated or deactivated, or a component attached to or removed
    // from a child. Equal counts mean the same children, in the same order, with the same
    // components, so a parent can tell them unchanged without looking at each one.
    std::uint64_t childrenVersion() const { return childrenVersion_; }
    // First direct child with that name, or null.
    SceneObject* findChild(std::string_view name) const;
    // First object of that name in the subtree below this one (depth first), or null.
    SceneObject* findDescendant(std::string_view name) const;
    bool isDescendantOf(const SceneObject& ancestor) const;

    // A new child object at the end of the child list.
    SceneObject& createChild(std::string name);
    // Moves this object under a new parent (null: a root of its scene). keepWorldPlacement keeps
    // its world position, rotation and scale.
    void setParent(SceneObject* parent, bool keepWorldPlacement = true);
    void setSiblingIndex(std::size_t index);

    // Local transform.
    Vec3 localPosition() const { return position_; }
    void setLocalPosition(Vec3 p) {
        position_ = p;
        placementChanged();
    }
    Quat localRotation() const { return rotation_; }
    void setLocalRotation(Quat q) {
        rotation_ = q;
        placementChanged();
    }
    Vec3 localEulerAngles() const { return rotation_.toEuler(); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::fromEuler(degrees)); }
    Vec3 localScale() const { return scale_; }
    void setLocalScale(Vec3 s) {
        scale_ = s;
        placementChanged();
    }

    // World transform, derived from the hierarchy (kept from the last call until this object's
    // or an ancestor's placement changes).
    Mat4 localMatrix() const { return Mat4::compose(position_, rotation_, scale_); }
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().inverse(); }
    Vec3 worldPosition() const { return localToWorld().translationPart(); }
    void setWorldPosition(Vec3 p);
    Quat worldRotation() const;
    void setWorldRotation(Quat q);
    Vec3 worldScale() const;

    // Components, in the order they were added.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    void attach(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // First component of type T on this object, or null.
    template <class T>
    T* find() const {
        for (const auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    // On this object, then its children depth first (includeInactive: also inactive objects).
    template <class T>
    T* findInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = find<T>()) return t;
        for (const auto& ch : children_)
            if (T* t = ch->findInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Every component of type T in this subtree, depth first.
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && !c->destroyed_) out.push_back(t);
        for (const auto& ch : children_) ch->collectInChildren<T>(out, includeInactive);
    }
    // On this object, then on each ancestor up to the root.
    template <class T>
    T* findInParents() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->find<T>()) return t;
        return nullptr;
    }

    bool pendingDestroy() const { return pendingDestroy_; }

  private:
    friend class World;
    friend class Scene;
    void refreshActiveInHierarchy(bool parentActive);
    void setSceneRecursive(Scene* scene);
    // The kept world transform of this object and of everything below it is out of date. A
    // stale object's descendants are all stale too, so the walk stops at one.
    void placementChanged() {
        if (!worldStale_) markWorldStale();
    }
    void markWorldStale();
    void childrenChanged() { ++childrenVersion_; }
    // A change to this object that its parent's childrenVersion counts.
    void changedAsChild() {
        if (parent_) parent_->childrenChanged();
    }

    std::string name_;
    std::string tag_;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t childrenVersion_ = 0;
    Vec3 position_{};
    Quat rotation_{};
    Vec3 scale_ = Vec3::one();
    mutable Mat4 world_{};
    mutable bool worldStale_ = true;
};

}  // namespace stagehand
