// The world: the scenes (through its scene loader), the template library, the component registry,
// routines, the clock and the services, and the frame loop that drives them. One per app run;
// main thread only. It owns every scene and, through them, every object and component.
//
// The frame (step) runs the phases of frame_phases.h in their order.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/core/frame_phases.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/service.h"
#include "engine/core/template_library.h"

namespace stagehand {

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- Scenes and templates ----
    // The build list, the loaded and persistent scenes, and loading.
    SceneLoader& scenes() { return scenes_; }
    const SceneLoader& scenes() const { return scenes_; }
    // Template objects by path, built once and copied.
    TemplateLibrary& templates() { return templates_; }

    // ---- Objects ----
    // A new object under parent, or a root of the active scene.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    void destroy(SceneObject& object);     // at the end of the frame
    void destroyNow(SceneObject& object);  // immediately
    void destroy(Component& component);
    void destroyNow(Component& component);
    // Deep copy of a tree with its components; references inside the tree point at the copies.
    // keepWorldPlacement: the copy keeps the original's world placement, else its local one.
    SceneObject& copyTree(const SceneObject& original, SceneObject* parent = nullptr,
                          bool keepWorldPlacement = false);

    // ---- Finding (loaded scenes, then the persistent scene, depth first) ----
    SceneObject* findObject(std::string_view name) const;
    SceneObject* findObjectIncludingInactive(std::string_view name) const;
    SceneObject* findByTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllByTag(std::string_view tag) const;
    template <class T>
    T* findComponent() const {
        for (const Scene* s : scenes_.searchOrder())
            for (const auto& r : s->roots())
                if (T* t = r->findInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findComponents() const {
        std::vector<T*> out;
        findComponents(out);
        return out;
    }
    // The same into out (cleared first), whose storage a caller that asks each frame keeps.
    template <class T>
    void findComponents(std::vector<T*>& out) const {
        out.clear();
        for (const Scene* s : scenes_.searchOrder())
            for (const auto& r : s->roots()) r->collectInChildren<T>(out);
    }

    // ---- Loop ----
    // Runs one frame of the given duration (the clock's fixed duration when set).
    void step(float frameSeconds);
    FrameClock& clock() { return clock_; }
    const FrameClock& clock() const { return clock_; }
    RoutineScheduler& routines() { return routines_; }

    void quit(int exitCode = 0);
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

    // ---- Services ----
    // Adds a service; it runs in its slot (frame_phases.h) and is found by the type it is added
    // as. A second service of one type runs too, but lookups keep finding the first.
    template <class T>
    T& addService(std::unique_ptr<T> service) {
        T& ref = *service;
        insertService(typeid(T), std::move(service));
        return ref;
    }
    template <class T>
    T* service() const {
        const auto it = servicesByType_.find(typeid(T));
        return it == servicesByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Every live component, in registration order (null entries are gaps being compacted).
    const std::vector<Component*>& components() const { return registry_; }

  private:
    friend class SceneLoader;
    friend class SceneObject;
    // Called by SceneObject when a component joins an object or an object joins a scene.
    void componentAttached(Component& c);
    void componentAttachedTree(SceneObject& object);
    // Defers the created callbacks of components added while a scene or a copy is being built,
    // so that they run once the whole tree exists.
    class CreationBatch {
      public:
        explicit CreationBatch(World& w);
        ~CreationBatch();
        CreationBatch(const CreationBatch&) = delete;
        CreationBatch& operator=(const CreationBatch&) = delete;

      private:
        World& world_;
    };

    SceneObject* findFirst(bool includeInactive,
                           const std::function<bool(const SceneObject&)>& match) const;
    void registerTree(SceneObject& object);
    void createComponent(Component& c);
    void destroyTreeNow(SceneObject& object);
    void detachComponentNow(Component& c);
    void runDeferredDestroys();
    void compactRegistry();
    void insertService(std::type_index type, std::unique_ptr<Service> service);
    void runPhase(FramePhase phase);
    void runTicks();
    void runStarts();
    template <class Hook>
    void forEachStarted(Hook hook);
    std::unique_ptr<SceneObject> cloneTree(const SceneObject& original, RefCopyRecorder& rec);

    std::vector<Component*> registry_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> starting_;  // runStarts' working list
    std::vector<Ref<SceneObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    std::vector<std::unique_ptr<Service>> services_;  // in slot order
    std::map<std::type_index, Service*> servicesByType_;
    RoutineScheduler routines_;
    FrameClock clock_;
    double tickAccumulator_ = 0;
    bool registryHasGaps_ = false;
    int batchDepth_ = 0;
    std::vector<Ref<Component>> batchCreated_;
    bool quitRequested_ = false;
    int exitCode_ = 0;
    // Last, so that the scenes and templates go first, while the rest of the world still exists.
    SceneLoader scenes_{*this};
    TemplateLibrary templates_{*this};
};

}  // namespace stagehand
