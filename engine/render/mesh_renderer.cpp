// Mesh renderers: the mesh's triangles through the drawing context at the object's world
// placement, once per material. Main thread only.
#include "engine/render/mesh_renderer.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/draw_context.h"
#include "engine/render/material.h"

namespace stagehand {

void MeshRenderer::draw(DrawContext& context) {
    if (!mesh) return;
    const Mesh& m = *mesh;
    if (!m.valid()) {
        log::warning("Mesh renderer: the mesh has indices past its vertices; not drawn", &object());
        return;
    }
    context.setMatrix(object().localToWorld());
    const auto& list = drawnMaterials();
    std::size_t passes = list.empty() ? 1 : list.size();
    for (std::size_t p = 0; p < passes; ++p) {
        const Material* material =
            list.empty() || !list[p] ? Material::defaultOpaque().get() : list[p].get();
        context.useMaterial(*material);
        context.begin(PrimitiveKind::Triangles);
        context.color(Color::white());
        context.indexedVertices(m.positions, m.colors, m.uvs, m.indices);
        context.end();
    }
}

Bounds MeshRenderer::localBounds() const {
    return mesh ? mesh->bounds() : Bounds{};
}

}  // namespace stagehand
