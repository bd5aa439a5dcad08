// Base of the components that draw something of the scene through each camera: mesh and sprite
// renderers. A renderer refers to shared materials; asking for its materials gives it copies of
// its own (instances), made on the first request and kept, so that changing them touches only
// this renderer. Main thread only; the renderer owns its instances.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace stagehand {

class DrawContext;
class Material;

class Renderer : public Component {
    STAGEHAND_COMPONENT_TYPE(Renderer)

  public:
    Renderer() = default;
    // A copy gets copies of the original's instances, never the same ones.
    Renderer(const Renderer& other);

    bool visible = true;
    int sortingOrder = 0;  // lower draws first within a camera

    // The materials as set, shared with every renderer that uses them.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const;
    std::shared_ptr<Material> sharedMaterial() const;
    // Replaces the materials (and drops any instances).
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    void setSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own instances of its materials, made on the first call.
    const std::vector<std::shared_ptr<Material>>& materials();
    // The first instance; none when the renderer has no material.
    std::shared_ptr<Material> material();
    bool hasInstances() const { return instanced_; }

    // What is drawn: the instances when made, else the shared materials.
    const std::vector<std::shared_ptr<Material>>& drawnMaterials() const;
    // True when any drawn material blends (drawn after opaque ones).
    bool blended() const;

    // Draws in world space with the context's camera projection set.
    virtual void draw(DrawContext& context) = 0;
    // The box in the object's local space, for screen rectangles and sorting.
    virtual Bounds localBounds() const = 0;

  private:
    std::vector<std::shared_ptr<Material>> shared_;
    std::vector<std::shared_ptr<Material>> instances_;
    bool instanced_ = false;
};

}  // namespace stagehand
