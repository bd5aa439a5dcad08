// The template library: template objects addressed by resource path
// ("MessageBoxPrefabs/MessageBoxWideX"), each built once by its registered builder into a scene
// outside the frame loop and copied from there. Owned by the world; main thread only. It owns the
// built templates; copies belong to the scene they are placed in.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/scene.h"
#include "engine/core/template_catalog.h"

namespace stagehand {

class World;

class TemplateLibrary {
  public:
    explicit TemplateLibrary(World& world);
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    void add(std::string path, TemplateBuilder builder) {
        catalog_.add(std::move(path), std::move(builder));
    }
    // The stored template object at a path, built on first use; null and a log line when there
    // is none.
    const SceneObject* object(std::string_view path);
    // A copy of the template under parent (or the active scene); null when there is none.
    SceneObject* spawn(std::string_view path, SceneObject* parent = nullptr);

  private:
    World& world_;
    TemplateCatalog catalog_;
    std::unique_ptr<Scene> built_;  // outside the frame loop
};

}  // namespace stagehand
