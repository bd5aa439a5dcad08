// Materials, the process-wide table of colour property names, and the built-in materials.
// Main thread only.
#include "engine/render/material.h"

#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/draw_context.h"

namespace stagehand {
namespace {

struct PropertyNames {
    std::unordered_map<std::string, Material::PropertyId> ids;
    std::vector<std::string> names;
};

PropertyNames& propertyNames() {
    static PropertyNames table;
    return table;
}

}  // namespace

Material::PropertyId Material::propertyId(std::string_view name) {
    PropertyNames& table = propertyNames();
    std::string key(name);
    if (auto it = table.ids.find(key); it != table.ids.end()) return it->second;
    auto id = static_cast<PropertyId>(table.names.size() + 1);
    table.names.push_back(key);
    table.ids.emplace(std::move(key), id);
    return id;
}

std::string Material::propertyName(PropertyId id) {
    const PropertyNames& table = propertyNames();
    if (id < 1 || static_cast<std::size_t>(id) > table.names.size()) return {};
    return table.names[static_cast<std::size_t>(id - 1)];
}

Material::PropertyId Material::colorId() {
    static const PropertyId id = propertyId("_Color");
    return id;
}

Material::PropertyId Material::emissionColorId() {
    static const PropertyId id = propertyId("_EmissionColor");
    return id;
}

Material::Material(std::string name, Shading shading, BlendMode blend)
    : name_(std::move(name)),
      shading_(shading),
      blend_(blend),
      depthTest_(true),
      depthWrite_(blend == BlendMode::Opaque) {
    colors_.emplace_back(colorId(), Color::white());
    if (shading == Shading::Emissive) colors_.emplace_back(emissionColorId(), Color::black());
}

std::shared_ptr<Material> Material::makeInstance() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = name_ + " (Instance)";
    return copy;
}

bool Material::hasColor(PropertyId id) const {
    for (const auto& [key, value] : colors_)
        if (key == id) return true;
    return false;
}

Color Material::color(PropertyId id) const {
    for (const auto& [key, value] : colors_)
        if (key == id) return value;
    return Color::clear();
}

void Material::setColor(PropertyId id, Color color) {
    for (auto& [key, value] : colors_)
        if (key == id) {
            value = color;
            return;
        }
    colors_.emplace_back(id, color);
}

bool Material::activatePass(int pass) const {
    DrawContext* context = DrawContext::current();
    if (!context) {
        log::warning("Material \"" + name_ + "\": no drawing is in progress to activate a pass in");
        return false;
    }
    return context->useMaterial(*this, pass);
}

Color Material::tint() const {
    return hasColor(colorId()) ? color(colorId()) : Color::white();
}

Color Material::emission() const {
    return shading_ == Shading::Emissive ? color(emissionColorId()) : Color::clear();
}

const std::shared_ptr<Material>& Material::defaultOpaque() {
    static const auto material = std::make_shared<Material>("Default Opaque");
    return material;
}

const std::shared_ptr<Material>& Material::defaultBlended() {
    static const auto material =
        std::make_shared<Material>("Default Blended", Shading::Unlit, BlendMode::Alpha);
    return material;
}

const std::shared_ptr<Material>& Material::defaultAdditive() {
    static const auto material =
        std::make_shared<Material>("Default Additive", Shading::Unlit, BlendMode::Additive);
    return material;
}

}  // namespace stagehand
