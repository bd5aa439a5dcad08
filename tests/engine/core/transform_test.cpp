// Math types and the world transform derived from the hierarchy.
#include <gtest/gtest.h>

#include "world_fixture.h"

namespace stagehand::testing {
namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerAnglesRoundTripAndRotateAboutForward) {
    for (Vec3 e : {Vec3{0, 0, 90}, Vec3{30, 45, 60}, Vec3{10, 200, 350}}) {
        Quat q = Quat::fromEuler(e);
        expectNear(Quat::fromEuler(q.toEuler()).rotate({1, 2, 3}), q.rotate({1, 2, 3}));
    }
    // 90 degrees about forward turns right into up.
    expectNear(Quat::fromEuler({0, 0, 90}).rotate({1, 0, 0}), {0, 1, 0});
}

TEST(MathTest, MatrixInverseUndoesCompose) {
    Mat4 m = Mat4::compose({1, 2, 3}, Quat::fromEuler({10, 20, 30}), {2, 3, 4});
    expectNear((m.inverse() * m).transformPoint({5, -6, 7}), {5, -6, 7});
    expectNear(Mat4::orthographic(0, 100, 0, 50, -1, 1).transformPoint({100, 50, 0}), {1, 1, 0});
}

class TransformTest : public WorldTest {};

TEST_F(TransformTest, WorldPlacementFollowsTheHierarchy) {
    SceneObject& parent = world.createObject("P");
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalEulerAngles({0, 0, 90});
    parent.setLocalScale({2, 2, 2});
    SceneObject& child = parent.createChild("C");
    child.setLocalPosition({1, 0, 0});
    expectNear(child.worldPosition(), {10, 2, 0});
    child.setWorldPosition({0, 0, 0});
    expectNear(child.worldPosition(), {0, 0, 0});
    expectNear(child.worldScale(), {2, 2, 2});

    // Re-parenting keeps the world placement when asked.
    child.setParent(nullptr, true);
    expectNear(child.worldPosition(), {0, 0, 0});
    expectNear(child.localScale(), {2, 2, 2});
    EXPECT_EQ(child.parent(), nullptr);
}

// The world transform is kept between calls: every change above or at an object must reach it.
TEST_F(TransformTest, AKeptWorldPlacementFollowsEveryChangeAboveIt) {
    SceneObject& top = world.createObject("Top");
    SceneObject& middle = top.createChild("Middle");
    SceneObject& leaf = middle.createChild("Leaf");
    leaf.setLocalPosition({1, 0, 0});
    expectNear(leaf.worldPosition(), {1, 0, 0});

    top.setLocalPosition({0, 5, 0});
    expectNear(leaf.worldPosition(), {1, 5, 0});
    middle.setLocalScale({3, 3, 3});
    expectNear(leaf.worldPosition(), {3, 5, 0});
    top.setLocalEulerAngles({0, 0, 90});
    expectNear(leaf.worldPosition(), {0, 8, 0});

    // Moved under another parent, with and without keeping its world placement.
    SceneObject& other = world.createObject("Other");
    other.setLocalPosition({-4, 0, 0});
    expectNear(other.worldPosition(), {-4, 0, 0});
    middle.setParent(&other, false);
    expectNear(leaf.worldPosition(), {-1, 0, 0});
    middle.setParent(&top, true);
    expectNear(leaf.worldPosition(), {-1, 0, 0});
    top.setLocalPosition({0, 6, 0});
    expectNear(leaf.worldPosition(), {-1, 1, 0});

    // A root again, and a copy placed where the original is.
    middle.setParent(nullptr, false);
    expectNear(leaf.worldPosition(), {-5, 1, 0});
    SceneObject& copy = world.copyTree(middle, &other, false);
    expectNear(copy.findChild("Leaf")->worldPosition(), {-9, 1, 0});
}

TEST_F(TransformTest, ActiveInHierarchyFollowsAncestors) {
    SceneObject& a = world.createObject("A");
    SceneObject& b = a.createChild("B");
    a.setActive(false);
    EXPECT_FALSE(b.activeInHierarchy());
    EXPECT_TRUE(b.activeSelf());
    a.setActive(true);
    EXPECT_TRUE(b.activeInHierarchy());
}

}  // namespace
}  // namespace stagehand::testing
