// Vector shapes: elements from the builder's children, moving vertices, drawing. Main thread.
#include "app/visuals/vector_shape.h"

#include "app/spectrum/color_driver.h"
#include "app/visuals/draw_gl.h"
#include "app/visuals/vertex_element_color.h"
#include "engine/core/scene_object.h"
#include "engine/render/draw_context.h"
#include "engine/render/material.h"

namespace stagehand {
namespace {

constexpr int kSegmentsPerSpan = 10;

template <class T>
T& findOrAdd(SceneObject& object) {
    if (T* found = object.find<T>()) return *found;
    return object.add<T>();
}

// Makes the buffer anew, all zero, when its length differs from the count.
template <class T>
void sizeTo(std::vector<T>& buffer, std::size_t count, T zero) {
    // At an unchanged length the old contents stay, which UpdateVertexBuffer relies on for
    // elements it skips.
    if (buffer.size() != count) buffer.assign(count, zero);
}

}  // namespace

std::shared_ptr<VectorShape> VectorShape::make(ColorDriver* sharedDriver, SceneObject& owner,
                                               bool isLine) {
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<VectorShape> shape(new VectorShape());
    shape->vertexElements.reserve(owner.childCount());
    for (std::size_t i = 0; i < owner.childCount(); ++i) {
        SceneObject& child = owner.child(i);
        Ref<Level> level(child.find<Level>());
        VertexElementColor& vertexColor = findOrAdd<VertexElementColor>(child);
        // Assigned even when `sharedDriver` is null, which replaces any sharing the child's driver
        // had.
        findOrAdd<ColorDriver>(child).sharedDriver = Ref<PropertyDriver>(sharedDriver);
        const Vec3 rest = child.localPosition();
        // Line elements all move up; ring elements move outward from the owner's origin, along
        // their own rest position.
        const Vec3 direction = isLine ? Vec3::up() : normalized(rest);
        shape->vertexElements.emplace_back(level, rest, direction, Color::white(), Color::black());
        // One element is added per child, so the child's number is also its element's index.
        // VertexElementColor writes through it, so the elements must keep this order.
        vertexColor.index = static_cast<int>(i);
        vertexColor.vectorShape = shape;
    }
    return shape;
}

bool VectorShape::UpdateVertexBuffer(float travel) {
    const std::size_t count = vertexElements.size();
    if (count == 0) return false;
    sizeTo(vertices, count, Vec3::zero());
    sizeTo(normals, count, Vec3::zero());
    sizeTo(mainColors, count, Color::clear());
    sizeTo(restingColors, count, Color::clear());
    for (std::size_t j = 0; j < count; ++j) {
        const VertexElement& element = vertexElements[j];
        const Level* level = element.level.get();
        // An element whose level is gone keeps its last vertex and colours, or zeros if it was
        // never filled.
        if (!level) continue;
        // Starts from the stored rest position each time, so movement does not accumulate: rest
        // (5, 0, 0) moving along +x at level 0.5 with travel 2 gives (6, 0, 0).
        vertices[j] = element.vertex + element.normal * level->fallingLevel() * travel;
        normals[j] = element.normal;
        mainColors[j] = element.mainColor;
        restingColors[j] = element.restingColor;
    }
    return true;
}

void VectorShape::Draw(const SceneObject& owner, float elementSize, float travel, bool isLine,
                       bool anchored, float anchoredDiameter, const Material* material) {
    // Leaves before the matrix push, so push and pop stay paired.
    if (!UpdateVertexBuffer(travel)) return;
    if (material) draw::useMaterial(*material, 0);
    draw::pushMatrix();
    // The vertices are in the owner's local frame, as they come from its children's local
    // positions.
    draw::multiplyMatrix(owner.localToWorld());
    if (isLine)
        DrawGL::CurveVector(vertices, mainColors, elementSize, kSegmentsPerSpan, false,
                            InterpolationMode::Curve);
    else
        DrawGL::RingVector(vertices, mainColors, restingColors, elementSize, kSegmentsPerSpan,
                           anchored, anchoredDiameter, InterpolationMode::Curve);
    draw::popMatrix();
}

}  // namespace stagehand
