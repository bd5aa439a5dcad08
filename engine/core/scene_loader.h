// Scene loading: the build list of scenes, the loaded scenes, the persistent scene (objects kept
// across loads) and the loads waiting for the end of the frame. Owned by the world (one per
// world); main thread only. It owns every loaded scene and, through them, their objects.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_catalog.h"

namespace stagehand {

class World;

// An asynchronous scene load or unload: progress 0..1, done once the change has happened.
class SceneOperation {
  public:
    float progress() const { return progress_; }
    bool done() const { return done_; }

  private:
    friend class SceneLoader;
    float progress_ = 0;
    bool done_ = false;
};

class SceneLoader {
  public:
    explicit SceneLoader(World& world);
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // ---- The build list ----
    // Registers a scene builder; returns its build index (the registration order).
    int add(std::string name, SceneBuilder builder) {
        return catalog_.add(std::move(name), std::move(builder));
    }
    const SceneCatalog& catalog() const { return catalog_; }

    // ---- Loading ----
    // Replaces the loaded scenes with the named one at the end of this frame. False (and a log
    // line) when no such scene exists; nothing changes then.
    bool load(std::string_view name);
    bool load(int buildIndex);
    // The same, finishing over the coming frames; null when the scene is unknown.
    std::shared_ptr<SceneOperation> loadAsync(std::string_view name);
    // Adds the scene on top of the loaded ones.
    std::shared_ptr<SceneOperation> loadAdditiveAsync(int buildIndex);
    std::shared_ptr<SceneOperation> unloadAsync(int buildIndex);
    // Builds a scene now, replacing everything loaded (start-up and tests).
    bool loadNow(std::string_view name);
    // Destroys every loaded and persistent object now (shutdown, tests).
    void unloadAll();

    // ---- The loaded scenes ----
    std::size_t loadedCount() const { return loaded_.size(); }
    Scene& loaded(std::size_t i) const { return *loaded_[i]; }
    bool isLoaded(std::string_view name) const;
    // The scene new objects go to: the first loaded scene (an empty one if none is loaded).
    Scene& active();
    Scene& persistent() { return *persistent_; }
    // Moves a root object into the persistent scene, where it survives scene loads.
    void keepAcrossLoads(SceneObject& object);

  private:
    friend class World;
    struct PendingLoad {
        enum class Kind { Replace, Additive, Unload } kind;
        int buildIndex;
        std::shared_ptr<SceneOperation> op;
        int framesLeft;  // asynchronous loads take effect after this many frame ends
    };

    // The scene's build index, or -1 and a log line when the name is unknown.
    int buildIndexOf(std::string_view name) const;
    bool hasBuilder(int buildIndex) const;
    // The loaded scenes, then the persistent one: the order in which the world searches. A view
    // of the loader's own lists, so that a search each frame copies nothing; it holds while no
    // scene is loaded or unloaded.
    class SearchOrder {
      public:
        class Iterator {
          public:
            const Scene* operator*() const {
                return at_ < loader_->loaded_.size() ? loader_->loaded_[at_].get()
                                                     : loader_->persistent_.get();
            }
            Iterator& operator++() {
                ++at_;
                return *this;
            }
            bool operator==(const Iterator&) const = default;

          private:
            friend class SearchOrder;
            Iterator(const SceneLoader& loader, std::size_t at) : loader_(&loader), at_(at) {}
            const SceneLoader* loader_;
            std::size_t at_;
        };
        Iterator begin() const { return {*loader_, 0}; }
        Iterator end() const { return {*loader_, loader_->loaded_.size() + 1}; }

      private:
        friend class SceneLoader;
        explicit SearchOrder(const SceneLoader& loader) : loader_(&loader) {}
        const SceneLoader* loader_;
    };
    SearchOrder searchOrder() const { return SearchOrder(*this); }
    // Unloads everything loaded and builds the scene in its place.
    void replaceWith(int buildIndex);
    std::unique_ptr<Scene> build(int buildIndex);
    void unload(Scene& scene);
    // The end-of-frame step: applies the loads that are due.
    void applyPending();

    World& world_;
    SceneCatalog catalog_;
    std::vector<std::unique_ptr<Scene>> loaded_;
    std::unique_ptr<Scene> persistent_;
    std::vector<PendingLoad> pending_;
};

}  // namespace stagehand
