// A scene: a named set of root objects. The world owns scenes; a scene owns its root objects.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"

namespace stagehand {

class World;

class Scene {
  public:
    Scene(World& world, std::string name, int buildIndex, bool live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    World& world() const { return *world_; }
    // Live scenes take part in the frame loop; the template library is not live.
    bool live() const { return live_; }

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    SceneObject& createRoot(std::string name);

  private:
    friend class World;
    friend class SceneLoader;
    friend class SceneObject;
    void adoptRoot(std::unique_ptr<SceneObject> object, std::size_t index);
    std::unique_ptr<SceneObject> releaseRoot(SceneObject& object);

    World* world_;
    std::string name_;
    int buildIndex_;
    bool live_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace stagehand
