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
