// Renderers' shared materials and their own instances. Main thread only.
#include "engine/render/renderer.h"

#include "engine/render/material.h"

namespace stagehand {

Renderer::Renderer(const Renderer& other)
    : Component(other),
      visible(other.visible),
      sortingOrder(other.sortingOrder),
      shared_(other.shared_),
      instanced_(other.instanced_) {
    for (const auto& m : other.instances_)
        instances_.push_back(m ? std::make_shared<Material>(*m) : nullptr);
}

const std::vector<std::shared_ptr<Material>>& Renderer::sharedMaterials() const {
    return shared_;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return shared_.empty() ? nullptr : shared_.front();
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    shared_ = std::move(materials);
    instances_.clear();
    instanced_ = false;
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    std::vector<std::shared_ptr<Material>> list;
    if (material) list.push_back(std::move(material));
    setSharedMaterials(std::move(list));
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    if (!instanced_) {
        instances_.clear();
        for (const auto& m : shared_) instances_.push_back(m ? m->makeInstance() : nullptr);
        instanced_ = true;
    }
    return instances_;
}

std::shared_ptr<Material> Renderer::material() {
    const auto& list = materials();
    return list.empty() ? nullptr : list.front();
}

const std::vector<std::shared_ptr<Material>>& Renderer::drawnMaterials() const {
    return instanced_ ? instances_ : shared_;
}

bool Renderer::blended() const {
    for (const auto& m : drawnMaterials())
        if (m && m->blend() != BlendMode::Opaque) return true;
    return false;
}

}  // namespace stagehand
