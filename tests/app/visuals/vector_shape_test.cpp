// Tests of vector shapes: elements from the builder's children, the colour components they get,
// vertices moving with the levels (a line upward, a ring outward), children without a level, a
// destroyed level object, buffer reuse, the hand-over to a second shape, and the draw through
// the recording backend.
#include "app/visuals/vector_shape.h"

#include <gtest/gtest.h>

#include "app/spectrum/color_driver.h"
#include "app/visuals/vertex_element_color.h"
#include "backends/null/render/recording_backend.h"
#include "engine/render/draw_context.h"
#include "engine/render/material.h"
#include "spectrum_chain.h"

namespace stagehand {
namespace {

// Checks how a VectorShape turns the children of an owner object into a drawn band. Each test adds
// children, calls VectorShape::make to collect them as elements, and then either updates the
// vertex buffer by hand after setLevels, steps the world to let the colour components feed the
// elements, or draws into a recording backend. An element pairs a resting position and a direction
// with the child's level, and its vertex is the rest moved by level times travel along that
// direction. Children have to exist before make is called, because the elements are set up there.
void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

class VectorShapeTest : public testing::SpectrumChainTest {
  protected:
    VectorShapeTest() : owner(world.createObject("Builder", &root)) {}

    // A child at this position, with a level unless told otherwise.
    SceneObject& addChild(Vec3 position, bool withLevel = true) {
        // Named by the number of children present, so the first is Level0, as the builder names
        // its own.
        SceneObject& child =
            world.createObject("Level" + std::to_string(owner.childCount()), &owner);
        child.setLocalPosition(position);
        if (withLevel) child.add<Level>();
        return child;
    }
    // Every level of the owner at the same falling level.
    void setLevels(float value) {
        // Writes the source's first band and steps the levels directly, without running a world
        // frame, so colour components do not run. One step is enough for the rises used here, such
        // as 0.25 to 1.
        source.levels[0] = value;
        for (const auto& child : owner.children())
            if (Level* level = child->find<Level>()) level->step(0.1f);
    }

    SceneObject& owner;
};

// The child without a level still gets an element and both colour components, so element indices
// match child indices. On the third child the existing driver object stays, but it is pointed at
// the shared one.
TEST_F(VectorShapeTest, ElementsFollowTheChildrenWhoGetColourComponents) {
    SceneObject& a = addChild({-1, 0, 0});
    SceneObject& b = addChild({0, 0, 0}, false);
    SceneObject& c = addChild({1, 0, 0});
    auto& existing = c.add<ColorDriver>();
    auto& shared = world.createObject("Shared").add<ColorDriver>();
    auto shape = VectorShape::make(&shared, owner, true);
    ASSERT_EQ(shape->vertexElements.size(), 3u);
    EXPECT_EQ(shape->vertexElements[0].level.get(), a.find<Level>());
    EXPECT_FALSE(shape->vertexElements[1].level);
    expectNear(shape->vertexElements[2].vertex, {1, 0, 0});
    expectNear(shape->vertexElements[2].normal, {0, 1, 0});
    EXPECT_EQ(c.find<ColorDriver>(), &existing) << "an existing driver is kept";
    int index = 0;
    for (SceneObject* child : {&a, &b, &c}) {
        auto* vertexColor = child->find<VertexElementColor>();
        ASSERT_TRUE(vertexColor);
        EXPECT_EQ(vertexColor->index, index++);
        EXPECT_EQ(vertexColor->vectorShape.lock(), shape);
        EXPECT_EQ(child->find<ColorDriver>()->sharedDriver.get(), &shared);
    }
}

// The movement is 0.5 x 2 = 1 unit. The line adds it upward: (3, 1) to (3, 2). The ring moves
// along the unit direction of the resting position, (3, 4) / 5 = (0.6, 0.8), and reaches (3.6,
// 4.8).
TEST_F(VectorShapeTest, VerticesTravelWithTheirLevels) {
    struct Case {
        const char* name;
        bool line;
        Vec3 rest;
        float travel;
        Vec3 expected;
    };
    // Falling level 0.5 throughout.
    const Case cases[] = {
        {"line: one unit up", true, {3, 1, 0}, 2, {3, 2, 0}},
        {"ring: straight outward", false, {3, 4, 0}, 2, {3.6f, 4.8f, 0}},
        {"travel 0: at rest", false, {3, 4, 0}, 0, {3, 4, 0}},
    };
    for (const Case& c : cases) {
        // Children of the previous case have to go at once; otherwise they would be elements of
        // the new shape and vertex 0 would belong to an old child.
        SCOPED_TRACE(c.name);
        while (owner.childCount() > 0) world.destroyNow(owner.child(0));
        addChild(c.rest);
        addChild({0, 0, 0}, false);
        auto shape = VectorShape::make(nullptr, owner, c.line);
        setLevels(0.5f);
        ASSERT_TRUE(shape->UpdateVertexBuffer(c.travel));
        expectNear(shape->vertices[0], c.expected);
        // A child without a level stays where a fresh buffer puts it.
        expectNear(shape->vertices[1], {0, 0, 0});
        // The colour entry of the child without a level is not written and stays clear, whereas
        // element 0 passes on its starting colours, white and black.
        EXPECT_EQ(shape->mainColors[1], Color::clear());
        EXPECT_EQ(shape->mainColors[0], Color::white());
        EXPECT_EQ(shape->restingColors[0], Color::black());
    }
}

TEST_F(VectorShapeTest, BuffersAreKeptWhileTheCountStaysAndDeadLevelsKeepTheirEntries) {
    addChild({0, 0, 0});
    SceneObject& moving = addChild({1, 0, 0});
    auto shape = VectorShape::make(nullptr, owner, true);
    setLevels(0.25f);
    ASSERT_TRUE(shape->UpdateVertexBuffer(4));
    // Remembers the address of the storage, to show later that an update with an unchanged element
    // count does not allocate again.
    const Vec3* buffer = shape->vertices.data();
    expectNear(shape->vertices[1], {1, 1, 0});
    // Only the level dies; its element remains in the list, so the count is still two. The
    // survivor moves to 1 x 4 = 4, while the dead one's vertex stays at the 0.25 x 4 = 1 of the
    // last update.
    world.destroyNow(moving);
    setLevels(1);
    ASSERT_TRUE(shape->UpdateVertexBuffer(4));
    EXPECT_EQ(shape->vertices.data(), buffer);
    expectNear(shape->vertices[0], {0, 4, 0});
    expectNear(shape->vertices[1], {1, 1, 0});

    // A changed count gives the buffer a new size. With no elements left the update returns false,
    // which tells the caller that there is nothing to draw.
    shape->vertexElements.pop_back();
    ASSERT_TRUE(shape->UpdateVertexBuffer(4));
    EXPECT_EQ(shape->vertices.size(), 1u);
    shape->vertexElements.clear();
    EXPECT_FALSE(shape->UpdateVertexBuffer(4));
}

// Making a second shape from the same children redirects their existing components to it. After
// the step the red arrives in the second shape alone, and the first keeps its white.
TEST_F(VectorShapeTest, SecondShapeTakesOverTheColourComponents) {
    SceneObject& child = addChild({0, 1, 0});
    auto first = VectorShape::make(nullptr, owner, false);
    auto second = VectorShape::make(nullptr, owner, false);
    auto& vertexColor = *child.find<VertexElementColor>();
    EXPECT_EQ(vertexColor.vectorShape.lock(), second);
    vertexColor.mainColor = {1, 0, 0, 1};
    steps(1);
    EXPECT_EQ(second->vertexElements[0].mainColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(first->vertexElements[0].mainColor, Color::white());
    // A shape that has gone is simply no longer fed.
    second.reset();
    steps(1);
}

TEST_F(VectorShapeTest, DrawsLineAndRingInTheOwnersFrameWithTheMaterial) {
    for (int i = 0; i < 7; ++i) addChild({static_cast<float>(i), 0, 0});
    // Moves the owner after its children were placed, so the strip from local x 0 to 6 has to come
    // out at 10 to 16.
    owner.setLocalPosition({10, 0, 0});
    RecordingBackend backend;
    DrawContext context(backend);
    // Draw receives no context, so it uses the one this scope makes current.
    DrawContext::Scope scope(context);
    backend.beginFrame({100, 100});
    auto line = VectorShape::make(nullptr, owner, true);
    Material additive("Glow", Shading::Unlit, BlendMode::Additive);
    line->Draw(owner, 0.5f, 1, true, false, 0, &additive);
    auto ring = VectorShape::make(nullptr, owner, false);
    // A ring with a null material is still drawn, with as many vertices as the line.
    ring->Draw(owner, 0.5f, 1, false, false, 0, nullptr);
    context.flush();
    const auto primitives = backend.primitives();
    ASSERT_EQ(primitives.size(), 2u);
    ASSERT_EQ(primitives[0].vertices.size(), 122u);
    EXPECT_EQ(primitives[0].state.blend, BlendMode::Additive);
    EXPECT_NEAR(primitives[0].vertices[0].position.x, 10, 1e-4f);
    EXPECT_NEAR(primitives[0].vertices[121].position.x, 16, 1e-4f);
    EXPECT_EQ(primitives[1].vertices.size(), 122u);
    // Each Draw has to take back the matrix it pushed for the owner's frame.
    EXPECT_EQ(context.matrixDepth(), 0u);

    // The record is not cleared in between, so a count that stays at two shows that a shape
    // without elements draws nothing.
    auto empty = VectorShape::make(nullptr, world.createObject("Empty"), true);
    empty->Draw(owner, 0.5f, 1, true, false, 0, &additive);
    context.flush();
    EXPECT_EQ(backend.primitives().size(), 2u);
}

}  // namespace
}  // namespace stagehand
