// Building templates once and copying them. Main thread only.
#include "engine/core/template_library.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace stagehand {

// Builds each template on its first request and keeps it in built_. object searches the roots
// there and runs the catalogue's builder on a miss; spawn hands the stored object to
// World::copyTree.
TemplateLibrary::TemplateLibrary(World& world)
    : world_(world), built_(std::make_unique<Scene>(world, "Templates", -1, false)) {}

const SceneObject* TemplateLibrary::object(std::string_view path) {
    // The path doubles as the root's name, so this search is the cache check; a builder that
    // renames its root would be run again on the next request.
    for (const auto& r : built_->roots())
        if (r->name() == path) return r.get();
    const TemplateBuilder* builder = catalog_.find(path);
    if (!builder) {
        log::warning("No template object at '" + std::string(path) + "'");
        return nullptr;
    }
    SceneObject& root = built_->createRoot(std::string(path));
    (*builder)(root);
    return &root;
}

SceneObject* TemplateLibrary::spawn(std::string_view path, SceneObject* parent) {
    const SceneObject* t = object(path);
    return t ? &world_.copyTree(*t, parent) : nullptr;
}

}  // namespace stagehand
