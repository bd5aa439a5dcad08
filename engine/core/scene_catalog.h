// The scenes the app can load, each built in code by a builder function, in build-list order.
// Owned by the world; main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace stagehand {

class Scene;

using SceneBuilder = std::function<void(Scene&)>;

class SceneCatalog {
  public:
    // Returns the build-list index of the scene (its position in registration order).
    int add(std::string name, SceneBuilder builder);
    int indexOf(std::string_view name) const;  // -1 when unknown
    const std::string* nameAt(int index) const;
    const SceneBuilder* builderAt(int index) const;
    int size() const { return static_cast<int>(entries_.size()); }

  private:
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    std::vector<Entry> entries_;
};

}  // namespace stagehand
