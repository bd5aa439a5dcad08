// Triangle meshes and the built-in shapes (quad, cube, sphere, cylinder), each of size 1 centred
// on the origin. Plain data, any thread. Built-in shapes are made once and shared.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace stagehand {

// Disc: a flat circle of diameter 1 facing -z, for round faces that need no depth.
enum class BuiltInShape { Quad, Cube, Sphere, Cylinder, Disc };

// An axis-aligned box.
struct Bounds {
    Vec3 min, max;
    Vec3 center() const { return (min + max) * 0.5f; }
    constexpr bool operator==(const Bounds&) const = default;
};

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;               // empty, or one per position
    std::vector<Color> colors;           // empty, or one per position
    std::vector<std::uint32_t> indices;  // three per triangle

    Bounds bounds() const;
    // Indices past the end of positions are left out of drawing (a log line names the mesh).
    bool valid() const;

    // Quad: 1 x 1 in the x-y plane, facing forward. Cube: 1 x 1 x 1. Sphere: diameter 1.
    // Cylinder: diameter 1 and height 2 along y.
    static std::shared_ptr<const Mesh> builtIn(BuiltInShape shape);
};

}  // namespace stagehand
