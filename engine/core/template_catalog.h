// Template objects addressed by resource path ("MessageBoxPrefabs/MessageBoxWideX"): each is built
// once by its builder into the world's template library and copied from there. Owned by the world;
// main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace stagehand {

class SceneObject;

using TemplateBuilder = std::function<void(SceneObject& root)>;

class TemplateCatalog {
  public:
    void add(std::string path, TemplateBuilder builder);
    const TemplateBuilder* find(std::string_view path) const;

  private:
    std::map<std::string, TemplateBuilder, std::less<>> builders_;
};

}  // namespace stagehand
