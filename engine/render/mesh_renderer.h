// Draws a mesh at its object's world placement, once with each of its materials in order (a
// second additive material adds glow over the first). Main thread only.
#pragma once

#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace stagehand {

class MeshRenderer : public Renderer {
    STAGEHAND_COMPONENT(MeshRenderer)

  public:
    MeshRenderer() = default;
    explicit MeshRenderer(BuiltInShape shape) : mesh(Mesh::builtIn(shape)) {}

    std::shared_ptr<const Mesh> mesh;

    void draw(DrawContext& context) override;
    Bounds localBounds() const override;
};

}  // namespace stagehand
