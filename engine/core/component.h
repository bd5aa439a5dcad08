// Base of every behaviour attached to a scene object. The object owns its components; the world
// calls their callbacks on the main thread in the frame's phases (see docs/architecture.md).
#pragma once

#include <coroutine>
#include <memory>

#include "engine/core/handle.h"

namespace stagehand {

class SceneObject;
class World;
class Camera;
class Routine;

using RoutineId = std::uint64_t;

class Component : public Referable {
  public:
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

// Adds the copy operation to a component class: write STAGEHAND_COMPONENT(MyComponent) in it.
#define STAGEHAND_COMPONENT(Type)                                    \
  public:                                                            \
    std::unique_ptr<::stagehand::Component> clone() const override { \
        return std::make_unique<Type>(*this);                        \
    }                                                                \
                                                                     \
  private:

}  // namespace stagehand
