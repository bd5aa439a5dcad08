// The built-in shapes: every index names a vertex, and each shape fills its unit extents.
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <utility>

namespace stagehand {
namespace {

// Builds each listed shape and checks that its triangles are complete, that each position has a
// texture coordinate, and that its bounds match the expected box. The bounds are compared within a
// tolerance, since the points of round shapes come from rounded arithmetic.
TEST(BuiltInMesh, EveryShapeIsWholeAndFillsItsExtents) {
    struct Case {
        BuiltInShape shape;
        Bounds extents;
    };
    // Flat shapes lie in the plane z = 0. The cylinder is 1 wide but 2 tall, from y = -1 to 1,
    // unlike the cube and the sphere.
    const Case cases[] = {
        {BuiltInShape::Quad, {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}},
        {BuiltInShape::Cube, {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
        {BuiltInShape::Sphere, {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
        {BuiltInShape::Cylinder, {{-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}}},
        {BuiltInShape::Disc, {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}},
    };
    for (const Case& c : cases) {
        const auto mesh = Mesh::builtIn(c.shape);
        SCOPED_TRACE(static_cast<int>(c.shape));
        ASSERT_TRUE(mesh);
        EXPECT_TRUE(mesh->valid());
        EXPECT_EQ(mesh->indices.size() % 3, 0u);
        EXPECT_EQ(mesh->uvs.size(), mesh->positions.size());
        const Bounds b = mesh->bounds();
        for (const auto& [got, want] : {std::pair{b.min, c.extents.min}, {b.max, c.extents.max}}) {
            EXPECT_NEAR(got.x, want.x, 1e-5f);
            EXPECT_NEAR(got.y, want.y, 1e-5f);
            EXPECT_NEAR(got.z, want.z, 1e-5f);
        }
    }
}

}  // namespace
}  // namespace stagehand
