// The catalogue of template builders. Main thread only.
#include "engine/core/template_catalog.h"

namespace stagehand {

void TemplateCatalog::add(std::string path, TemplateBuilder builder) {
    builders_[std::move(path)] = std::move(builder);
}

const TemplateBuilder* TemplateCatalog::find(std::string_view path) const {
    auto it = builders_.find(path);
    return it == builders_.end() ? nullptr : &it->second;
}

}  // namespace stagehand
