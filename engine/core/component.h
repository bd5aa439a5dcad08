// Base of every behaviour attached to a scene object. The object owns its components; the world
// calls their callbacks on the main thread in the frame's phases (see docs/architecture.md).
#pragma once

#include <coroutine>
#include <memory>
#include <type_traits>

#include "engine/core/handle.h"

namespace stagehand {

class SceneObject;
class World;
class Camera;
class Routine;

using RoutineId = std::uint64_t;

// One record per component class, made once: lookups by type compare records by address, and
// each record links to the record of the nearest base class that has one, so a component is
// found by any of its recorded base classes too.
struct ComponentType {
    const ComponentType* base = nullptr;
    const char* name = "";

    // Whether this is `other` or derives from it.
    bool isA(const ComponentType& other) const {
        for (const ComponentType* t = this; t; t = t->base)
            if (t == &other) return true;
        return false;
    }
};

class Component : public Referable {
  public:
    using TypeRecordOwner = Component;
    static const ComponentType& staticComponentType() {
        static constexpr ComponentType type{nullptr, "Component"};
        return type;
    }
    // The record of the object's most derived recorded class.
    virtual const ComponentType& componentType() const { return staticComponentType(); }

    Component() = default;
    Component(const Component& other) : Referable(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    // A copy of this component with its field values (used when an object tree is copied).
    virtual std::unique_ptr<Component> clone() const = 0;

    // Callbacks. created: when added, or when its object is created or copied (after the whole
    // tree exists). start: once, before its first per-frame update. tick: the fixed-rate tick.
    virtual void onCreated() {}
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onAfterFrame() {}
    virtual void onTick() {}
    virtual void onCameraDrawn(Camera&) {}
    virtual void onDestroyed() {}

    SceneObject& object() const { return *object_; }
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Enabled and on an object that is active in the hierarchy.
    bool isLive() const;
    bool started() const { return started_; }

    // Stepwise routines owned by this component; they end when it is destroyed.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

  private:
    friend class SceneObject;
    friend class World;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool created_ = false;
    bool destroyed_ = false;
    std::size_t registryIndex_ = static_cast<std::size_t>(-1);
};

// Gives a component class its type record (see ComponentType), so lookups find it without a
// dynamic cast: write STAGEHAND_COMPONENT_TYPE(MyBase) in an abstract component class that is
// looked up by. Concrete classes get it through STAGEHAND_COMPONENT. The record's base is the
// record owner seen from the class before it declares itself the owner: its nearest recorded
// base.
#define STAGEHAND_COMPONENT_TYPE(Type)                                                       \
  public:                                                                                    \
    using TypeRecordBase [[maybe_unused]] = typename Type::TypeRecordOwner;                  \
    using TypeRecordOwner [[maybe_unused]] = Type;                                           \
    static const ::stagehand::ComponentType& staticComponentType() {                         \
        static const ::stagehand::ComponentType type{&TypeRecordBase::staticComponentType(), \
                                                     #Type};                                 \
        return type;                                                                         \
    }                                                                                        \
    const ::stagehand::ComponentType& componentType() const override {                       \
        return staticComponentType();                                                        \
    }                                                                                        \
                                                                                             \
  private:

// Adds the copy operation and the type record to a component class: write
// STAGEHAND_COMPONENT(MyComponent) in it.
#define STAGEHAND_COMPONENT(Type)                                    \
    STAGEHAND_COMPONENT_TYPE(Type)                                   \
  public:                                                            \
    std::unique_ptr<::stagehand::Component> clone() const override { \
        return std::make_unique<Type>(*this);                        \
    }                                                                \
                                                                     \
  private:

// Whether T has a type record of its own (and not only one it inherits).
template <class T>
concept HasOwnComponentType =
    std::is_base_of_v<Component, T> && std::is_same_v<typename T::TypeRecordOwner, T>;

// The component as a T, or null: by its type record when T has one, else by a dynamic cast
// (interfaces beside Component, classes without a record).
template <class T>
T* componentAs(Component* c) {
    if constexpr (HasOwnComponentType<T>) {
        return c->componentType().isA(T::staticComponentType()) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}
template <class T>
const T* componentAs(const Component* c) {
    return componentAs<T>(const_cast<Component*>(c));
}

}  // namespace stagehand
