// A vector line or ring made from the children of a builder's object: one element per child, in
// child order, each moving along its direction with its level. Draws itself as a smoothed ribbon
// (line) or a closed band (ring) with DrawGL. Made by the builder and owned through a shared
// pointer (its vertex colour components hold it weakly). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "app/visuals/vertex_element.h"
#include "engine/core/math.h"

namespace stagehand {

class ColorDriver;
class Material;
class SceneObject;

class VectorShape {
  public:
    // Builds the elements from the owner's children; gives each child a VertexElementColor and a
    // ColorDriver where it lacks them and points that driver at sharedDriver (which may be none).
    // Use make(): the children's colour components need the shared pointer.
    static std::shared_ptr<VectorShape> make(ColorDriver* sharedDriver, SceneObject& owner,
                                             bool isLine);

    // Moves the vertices with their levels. False when there is nothing to draw. The buffers
    // are made again (all zero) only when the element count has changed.
    bool UpdateVertexBuffer(float travel);
    // Updates the buffers and draws in the owner's frame, with the material's pass when given.
    void Draw(const SceneObject& owner, float elementSize, float travel, bool isLine, bool anchored,
              float anchoredDiameter, const Material* material);

    std::vector<VertexElement> vertexElements;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Color> mainColors;
    std::vector<Color> restingColors;

  private:
    VectorShape() = default;
};

}  // namespace stagehand
