// The world: loaded scenes, the persistent scene, the template library, the component registry,
// routines, the clock and the services, and the frame loop that drives them. One per app run;
// main thread only. It owns every scene and, through them, every object and component.
//
// Frame phases (step): services' beginFrame (input), fixed ticks, starts, per-frame updates,
// routines, after-updates, render (cameras, then camera-drawn callbacks), deferred destroys,
// pending scene loads, services' endFrame.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/scene_catalog.h"
#include "engine/core/service.h"
#include "engine/core/template_catalog.h"

namespace stagehand {

// An asynchronous scene load or unload: progress 0..1, done once the change has happened.
class SceneOperation {
  public:
    float progress() const { return progress_; }
    bool done() const { return done_; }

  private:
    friend class World;
    float progress_ = 0;
    bool done_ = false;
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- Scenes ----
    SceneCatalog& scenes() { return sceneCatalog_; }
    // Replaces the loaded scenes with the named one at the end of this frame. False (and a log
    // line) when no such scene exists; nothing changes then.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    // The same, finishing over the coming frames; null when the scene is unknown.
    std::shared_ptr<SceneOperation> loadSceneAsync(std::string_view name);
    // Adds the scene on top of the loaded ones.
    std::shared_ptr<SceneOperation> loadSceneAdditiveAsync(int buildIndex);
    std::shared_ptr<SceneOperation> unloadSceneAsync(int buildIndex);
    // Builds a scene now, replacing everything loaded (start-up and tests).
    bool loadSceneNow(std::string_view name);

    // Destroys every loaded and persistent object now (shutdown, tests).
    void unloadAll();

    std::size_t loadedSceneCount() const { return loaded_.size(); }
    Scene& loadedScene(std::size_t i) const { return *loaded_[i]; }
    bool isSceneLoaded(std::string_view name) const;
    // The scene new objects go to: the first loaded scene (an empty one if none is loaded).
    Scene& activeScene();
    Scene& persistentScene() { return *persistent_; }
    // Moves a root object into the persistent scene, where it survives scene loads.
    void keepAcrossLoads(SceneObject& object);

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

    // ---- Templates ----
    TemplateCatalog& templates() { return templateCatalog_; }
    // The stored template object at a resource path, built on first use; null and a log line when
    // there is none.
    const SceneObject* templateObject(std::string_view path);
    // A copy of the template under parent (or the active scene); null when there is none.
    SceneObject* spawnTemplate(std::string_view path, SceneObject* parent = nullptr);

    // ---- Finding (loaded scenes, then the persistent scene, depth first) ----
    SceneObject* findObject(std::string_view name) const;
    SceneObject* findObjectIncludingInactive(std::string_view name) const;
    SceneObject* findByTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllByTag(std::string_view tag) const;
    template <class T>
    T* findComponent() const {
        for (const Scene* s : searchOrder())
            for (const auto& r : s->roots())
                if (T* t = r->findInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findComponents() const {
        std::vector<T*> out;
        for (const Scene* s : searchOrder())
            for (const auto& r : s->roots()) r->collectInChildren<T>(out);
        return out;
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
    template <class T>
    T& addService(std::unique_ptr<T> service) {
        T& ref = *service;
        services_.push_back(std::move(service));
        return ref;
    }
    template <class T>
    T* service() const {
        for (const auto& s : services_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Every live component, in registration order (null entries are gaps being compacted).
    const std::vector<Component*>& components() const { return registry_; }

    // Called by SceneObject when a component joins an object or an object joins a scene.
    void componentAttached(Component& c);
    void componentAttachedTree(SceneObject& object);

  private:
    struct PendingLoad {
        enum class Kind { Replace, Additive, Unload } kind;
        int buildIndex;
        std::shared_ptr<SceneOperation> op;
        int framesLeft;  // asynchronous loads take effect after this many frame ends
    };
    class CreationBatch;

    // The scene's build index, or -1 and a log line when the name is unknown.
    int buildIndexOf(std::string_view name) const;
    std::vector<const Scene*> searchOrder() const;
    SceneObject* findFirst(bool includeInactive,
                           const std::function<bool(const SceneObject&)>& match) const;
    void registerTree(SceneObject& object);
    void createComponent(Component& c);
    void destroyTreeNow(SceneObject& object);
    void detachComponentNow(Component& c);
    std::unique_ptr<Scene> buildScene(int buildIndex, bool live);
    void unloadScene(Scene& scene);
    void applyPendingLoads();
    void runDeferredDestroys();
    void compactRegistry();
    std::unique_ptr<SceneObject> cloneTree(const SceneObject& original, RefCopyRecorder& rec);

    SceneCatalog sceneCatalog_;
    TemplateCatalog templateCatalog_;
    std::vector<std::unique_ptr<Scene>> loaded_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> library_;  // built template objects, outside the frame loop
    std::unique_ptr<Scene> empty_;    // where objects go when no scene is loaded
    std::vector<Component*> registry_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<SceneObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::unique_ptr<Service>> services_;
    RoutineScheduler routines_;
    FrameClock clock_;
    double tickAccumulator_ = 0;
    bool registryHasGaps_ = false;
    int batchDepth_ = 0;
    std::vector<Ref<Component>> batchCreated_;
    bool quitRequested_ = false;
    int exitCode_ = 0;
};

}  // namespace stagehand
