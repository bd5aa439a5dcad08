// Tests of the spectrum builder: the six layouts (positions, names, frequency positions and
// thresholds), spacing and radii, template lists with gaps, shared drivers, refusals of layouts
// it cannot build, and the render hook of the vector forms (recording backend).
#include "app/visuals/spectrum_builder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/signal/frequency.h"
#include "app/spectrum/color_driver.h"
#include "app/spectrum/transform_drivers.h"
#include "app/visuals/vector_shape.h"
#include "backends/null/render/recording_backend.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/render_service.h"
#include "spectrum_chain.h"

namespace stagehand {
namespace {

// Drives a SpectrumBuilder through its public settings and checks the objects that Build leaves
// under it. The fixture provides two inactive templates and a builder that starts with template A
// alone; a test changes shape, segment mode, spacing or the template list, calls Build, and
// compares each child's name, position, frequency and threshold through expectLevel. Expected
// numbers rest on the builder's defaults unless a test sets them: seven columns, ten rows and a
// pitch of 1.1 (level size 1 plus spacing 0.1). Since Build replaces the earlier children,
// references to levels must be fetched again after it. The render fixture adds a recording backend
// and a camera to count the strip vertices of single frames.
constexpr float kEps = 1e-4f;

void expectNear(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
    EXPECT_NEAR(actual.z, expected.z, kEps) << what;
}

// Members initialise in declaration order, which the constructor depends on: makeTemplate parents
// its object to templates, and builder is added to builderObject.
class SpectrumBuilderTest : public testing::SpectrumChainTest {
  protected:
    SpectrumBuilderTest()
        : templates(world.createObject("Templates")),
          a(makeTemplate("A")),
          b(makeTemplate("B")),
          builderObject(world.createObject("Builder", &root)),
          builder(builderObject.add<SpectrumBuilder>()) {
        templates.setActive(false);  // settings holders only
        // Created outside a scene build, the builder has already put its (empty) single
        // template into the list.
        EXPECT_EQ(builder.levelInstanceList.size(), 1u);
        // Template A goes into both the single field and the list, so a test that sets no list of
        // its own builds every level from A.
        builder.levelInstance = Ref<SceneObject>(&a);
        builder.levelInstanceList = {builder.levelInstance};
    }

    // A template with a scale driver and a child "Cap" with a colour driver.
    SceneObject& makeTemplate(const std::string& name) {
        // The drivers sit on two depths, the template itself and its child, so the tests can see
        // that sharing reaches into the copied hierarchy and not just its top object.
        SceneObject& t = world.createObject(name, &templates);
        t.add<ScaleDriver>();
        world.createObject("Cap", &t).add<ColorDriver>();
        return t;
    }
    SceneObject& level(std::size_t i) const { return builderObject.child(i); }
    // Dereferences without a check, so the child must carry a Level; expectLevel tests the index
    // first.
    Level& levelOf(std::size_t i) const { return *level(i).find<Level>(); }
    // The frequency a layout position lands on with the builder's settings.
    float frequencyAt(float position) const {
        // Layout positions run from 0 to 1. Sending them through the Frequency functions with the
        // builder's current limits lets the tests state plain fractions such as 3/6 instead of
        // converted frequencies.
        return Frequency::RemapLinearFrequency(
            Frequency::TransformLinearFrequency(position, 1, false, false, false),
            builder.frequencyLower, builder.frequencyUpper);
    }
    // The frequency argument is a layout position, converted by frequencyAt before comparing. A
    // failed ASSERT_LT leaves only this helper, so the calling test goes on with its next level;
    // it is there to keep child(i) within range.
    void expectLevel(std::size_t i, const std::string& name, Vec3 position, float frequencyPosition,
                     float threshold) {
        SCOPED_TRACE(name);
        ASSERT_LT(i, builderObject.childCount());
        EXPECT_EQ(level(i).name(), name);
        expectNear(level(i).localPosition(), position, "position");
        EXPECT_NEAR(levelOf(i).linearizedFrequency, frequencyAt(frequencyPosition), kEps);
        EXPECT_NEAR(levelOf(i).normalizedLevel(), threshold, kEps);
    }
    // Looks the driver up by its base class, so the same call serves scale and colour drivers. The
    // object must have one; a null result means that its driver shares nothing.
    const PropertyDriver* sharedOf(const SceneObject& object) const {
        return object.find<PropertyDriver>()->sharedDriver.get();
    }

    // Declared ahead of a and b because makeTemplate already uses it while those two are being
    // initialised.
    SceneObject& templates;
    SceneObject& a;
    SceneObject& b;
    SceneObject& builderObject;
    SpectrumBuilder& builder;
};

TEST_F(SpectrumBuilderTest, ObjectLineIsCentredAndSharesTheTemplatesDrivers) {
    builder.levelSize = {1, 2, 1};
    builder.levelSpacing = {0.1f, 0.1f};
    builder.Build();
    ASSERT_EQ(builderObject.childCount(), 7u);
    for (int i = 0; i < 7; ++i) {
        const auto u = static_cast<std::size_t>(i);
        // Seven levels have six gaps, so the line is centred by starting at -3 x 1.1 = -3.3 and
        // ends at +3.3, while the frequency position goes from 0/6 to 6/6. The level height of 2
        // must not affect the horizontal pitch.
        expectLevel(u, "Level" + std::to_string(i), {-3.3f + 1.1f * static_cast<float>(i), 0, 0},
                    static_cast<float>(i) / 6, 0);
        expectNear(level(u).localScale(), {1, 2, 1}, "scale");
        EXPECT_EQ(sharedOf(level(u)), a.find<ScaleDriver>());
        EXPECT_EQ(sharedOf(*level(u).findChild("Cap")), a.findChild("Cap")->find<ColorDriver>());
    }
    // A is inactive only through its parent, so a copy placed under the builder becomes active
    // without anyone switching it on.
    EXPECT_TRUE(levelOf(0).object().activeInHierarchy());
}

// With two entries the list is walked round and round: levels 0, 2, 4 and 6 come from A, levels 1,
// 3 and 5 from B.
TEST_F(SpectrumBuilderTest, TemplateListAlternatesAndSharingCanBeOff) {
    builder.levelInstanceList = {Ref<SceneObject>(&a), Ref<SceneObject>(&b)};
    builder.Build();
    ASSERT_EQ(builderObject.childCount(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        SceneObject& t = i % 2 == 0 ? a : b;
        EXPECT_EQ(sharedOf(level(i)), t.find<ScaleDriver>()) << i;
        EXPECT_EQ(sharedOf(*level(i).findChild("Cap")), t.findChild("Cap")->find<ColorDriver>());
    }
    EXPECT_EQ(builder.levelInstance.get(), &a) << "the last template used";

    // Building again gives seven children and not fourteen, so the old levels are gone by the time
    // Build returns. The new copies keep their own drivers but point to no shared one.
    builder.shareDriver = false;
    builder.Build();
    ASSERT_EQ(builderObject.childCount(), 7u);
    EXPECT_EQ(sharedOf(level(1)), nullptr);
    EXPECT_EQ(sharedOf(*level(1).findChild("Cap")), nullptr);
}

// Seven columns give six objects here, because a seventh would land on the first at the top. They
// stand 60 degrees apart, and the last frequency position is 5/6, not 1.
TEST_F(SpectrumBuilderTest, ObjectCircleRunsClockwiseFromTheTopWithUpOutward) {
    builder.shape = ShapeMode::Circle;
    builder.Build();
    ASSERT_EQ(builderObject.childCount(), 6u);
    // The circumference counts all seven columns although six objects are placed: 1.1 x 7 / (2 pi)
    // is about 1.225.
    const float r = 1.1f * 7 / kPi / 2;
    for (int i = 0; i < 6; ++i) {
        const float phi = 60.0f * static_cast<float>(i) * kDegToRad;
        const auto u = static_cast<std::size_t>(i);
        const Vec3 position{r * std::sin(phi), r * std::cos(phi), 0};
        expectLevel(u, "Level" + std::to_string(i), position, static_cast<float>(i) / 6, 0);
        // Dividing the position by the radius gives the unit vector from the centre to the level,
        // which is where its local up axis must point.
        expectNear(level(u).localRotation().rotate(Vec3::up()), position / r, "up outward");
    }
}

TEST_F(SpectrumBuilderTest, CircleRadiiBySpacing) {
    struct Case {
        const char* name;
        SegmentMode mode;
        SpacingMode spacing;
        bool fit;
        float radius;
    };
    // Spaced circles get their radius from the pitch times the column count, with one column more
    // in vector mode. Divided ones take half the layout size of 10, and fitting first subtracts
    // the level size: (10 - 1) / 2 = 4.5.
    const Case cases[] = {
        {"object, spaced", SegmentMode::Object, SpacingMode::Spaced, false, 1.1f * 7 / kPi / 2},
        {"vector, spaced", SegmentMode::Vector, SpacingMode::Spaced, false, 1.1f * 8 / kPi / 2},
        {"object, divided", SegmentMode::Object, SpacingMode::Divided, false, 5},
        {"object, divided to fit", SegmentMode::Object, SpacingMode::Divided, true, 4.5f},
        {"vector, divided to fit", SegmentMode::Vector, SpacingMode::Divided, true, 4.5f},
    };
    builder.shape = ShapeMode::Circle;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        builder.segmentMode = c.mode;
        builder.spacingMode = c.spacing;
        builder.fit = c.fit;
        builder.Build();
        ASSERT_GT(builderObject.childCount(), 0u);
        EXPECT_NEAR(level(0).localPosition().length(), c.radius, kEps);
    }
    // Relies on the settings left by the last case, divided and fitted. Seven columns have six
    // gaps, so the spacing is (10 - 1) / 6 = 1.5, and 10 / 6 once fitting is off.
    EXPECT_NEAR(builder.CalcColumnSpacing(), 1.5f, kEps);
    builder.fit = false;
    EXPECT_NEAR(builder.CalcColumnSpacing(), 10.0f / 6, kEps);
}

// Seven columns make eight levels in vector mode: the last repeats the position of the first to
// close the ring, yet holds frequency position 0 where the first holds 1. In between, level i has
// 1 - i / 7.
TEST_F(SpectrumBuilderTest, VectorCircleIsClosedCounterClockwiseWithFallingFrequency) {
    builder.shape = ShapeMode::Circle;
    builder.segmentMode = SegmentMode::Vector;
    builder.Build();
    ASSERT_EQ(builderObject.childCount(), 8u);
    const float r = 1.1f * 8 / kPi / 2;
    expectLevel(0, "Level0", {0, r, 0}, 1, 0);
    expectLevel(7, "Level7", {0, r, 0}, 0, 0);
    // The quarter turn moves the start from the x axis to the top; adding one seventh of a circle
    // then leads to the left, hence the negative x.
    const float a1 = 2 * kPi / 7 + kPi / 2;
    expectLevel(1, "Level1", {r * std::cos(a1), r * std::sin(a1), 0}, 6.0f / 7, 0);
    EXPECT_LT(level(1).localPosition().x, 0) << "counter-clockwise";
    expectNear(level(1).localRotation().rotate(Vec3::up()), level(1).localPosition() / r,
               "up outward");
    ASSERT_TRUE(builder.vectorShape);
    EXPECT_EQ(builder.vectorShape->vertexElements.size(), 8u);
    expectNear(builder.vectorShape->vertexElements[1].normal, level(1).localPosition() / r,
               "ring direction");
    // The template list still holds A, but vector levels are not copied from it, so its scale
    // driver must not turn up.
    EXPECT_FALSE(level(0).find<ScaleDriver>()) << "bare level objects";
}

// An open line needs no closing point, so five columns give exactly five levels, at -2.2 to 2.2.
// Each level's colour driver refers to the builder's colorDriver instead of a template's.
TEST_F(SpectrumBuilderTest, VectorLineJoinsBareLevelsIntoALine) {
    builder.segmentMode = SegmentMode::Vector;
    builder.numColumns = 5;
    auto& shared = world.createObject("Colours").add<ColorDriver>();
    builder.colorDriver = Ref<ColorDriver>(&shared);
    builder.Build();
    ASSERT_EQ(builderObject.childCount(), 5u);
    for (int i = 0; i < 5; ++i)
        expectLevel(static_cast<std::size_t>(i), "Level" + std::to_string(i),
                    {1.1f * static_cast<float>(i - 2), 0, 0}, static_cast<float>(i) / 4, 0);
    ASSERT_TRUE(builder.vectorShape);
    EXPECT_EQ(builder.vectorShape->vertexElements.size(), 5u);
    expectNear(builder.vectorShape->vertexElements[4].normal, {0, 1, 0}, "line direction");
    EXPECT_EQ(level(2).find<ColorDriver>()->sharedDriver.get(), &shared);
}

// A 4 x 3 mask with five visible pixels; red paints the frequency positions.
std::shared_ptr<Image> fivePixelMask() {
    auto mask = std::make_shared<Image>(4, 3);
    mask->setPixel(0, 0, {0, 0, 0, 1});
    mask->setPixel(0, 2, {0.2f, 0, 0, 1});
    // Half transparent, yet it still counts as visible and gets a level.
    mask->setPixel(1, 1, {0.4f, 0, 0, 0.5f});
    mask->setPixel(3, 0, {0.6f, 0, 0, 1});
    mask->setPixel(3, 2, {1, 0, 0, 1});
    return mask;
}

// Levels are numbered in the order in which visible pixels are met, x in the outer loop and y from
// the bottom in the inner one. Column 2 has none, so Level2 comes from column 1 and Level3 from
// column 3.
TEST_F(SpectrumBuilderTest, RectangleFollowsTheMaskColumnByColumnFromTheBottom) {
    builder.shape = ShapeMode::Rectangle;
    builder.texture = fivePixelMask();
    builder.Build();
    ASSERT_EQ(builderObject.childCount(), 5u);
    // Build overwrites the column and row counts with the mask's size, 4 x 3, in place of the
    // values set before.
    EXPECT_EQ(builder.numColumns, 4);
    EXPECT_EQ(builder.numRows, 3);
    const float s = 1.1f;
    // x runs -1.65 ... 1.65, y -1.1 ... 1.1; pixel (x, y) at (s x - 1.65, s y - 1.1).
    expectLevel(0, "Level0", {-1.65f, -1.1f, 0}, 0, 0);
    expectLevel(1, "Level1", {-1.65f, 1.1f, 0}, 0.2f, 0);
    expectLevel(2, "Level2", {s - 1.65f, 0, 0}, 0.4f, 0);
    expectLevel(3, "Level3", {1.65f, -1.1f, 0}, 0.6f, 0);
    expectLevel(4, "Level4", {1.65f, 1.1f, 0}, 1, 0);

    // A build in vector mode still makes copies for a rectangle.
    builder.segmentMode = SegmentMode::Vector;
    builder.Build();
    EXPECT_EQ(builderObject.childCount(), 5u);
}

// The first visible pixel uses A. The second meets the empty entry, makes no level and leaves the
// counter there, so the remaining pixels meet the same entry and B is not reached. Segmented
// levels behave differently: their counter moves on past a gap.
TEST_F(SpectrumBuilderTest, RectangleCounterStopsAtAnEmptyEntry) {
    builder.shape = ShapeMode::Rectangle;
    builder.texture = fivePixelMask();
    builder.levelInstanceList = {Ref<SceneObject>(&a), Ref<SceneObject>(), Ref<SceneObject>(&b)};
    builder.Build();
    ASSERT_EQ(builderObject.childCount(), 1u);
    EXPECT_EQ(level(0).name(), "Level0");
}

TEST_F(SpectrumBuilderTest, SegmentedLevelsStackThresholdsAndLeaveGapsForEmptyEntries) {
    builder.shape = ShapeMode::SegmentedLevels;
    builder.numColumns = 2;
    builder.Build();
    ASSERT_EQ(builderObject.childCount(), 20u);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 10; ++j) {
            const int k = i * 10 + j;
            // Levels are numbered up each column before the next one starts. Both axes are
            // centred, so ten rows begin at -4.5 x 1.1 = -4.95. Thresholds start at 1/9 instead of
            // 0, and the tenth row ends at 10/9, above 1.
            expectLevel(
                static_cast<std::size_t>(k), "Level" + std::to_string(k),
                {1.1f * static_cast<float>(i) - 0.55f, 1.1f * static_cast<float>(j) - 4.95f, 0},
                static_cast<float>(i), static_cast<float>(j + 1) / 9);
        }

    // Every second cell of the 20 falls on the empty entry and is left out, but the counter still
    // advances, so the names keep their gaps: child 9 is Level18.
    builder.levelInstanceList = {Ref<SceneObject>(&a), Ref<SceneObject>()};
    builder.Build();
    ASSERT_EQ(builderObject.childCount(), 10u);
    EXPECT_EQ(level(0).name(), "Level0");
    EXPECT_EQ(level(1).name(), "Level2");
    EXPECT_EQ(level(9).name(), "Level18");
}

// The seven levels built first show which refusals come before the old children are deleted and
// which come after. Only the missing texture is noticed once they are gone.
TEST_F(SpectrumBuilderTest, RefusedBuildsKeepOrClearChildrenAsTheyShould) {
    builder.Build();
    ASSERT_EQ(builderObject.childCount(), 7u);
    struct Case {
        const char* name;
        ShapeMode shape;
        SegmentMode mode;
        int columns, rows;
        bool emptyList, firstEntryEmpty;
        std::size_t childrenAfter;
        const char* logged;
    };
    const Case cases[] = {
        {"one column", ShapeMode::Line, SegmentMode::Object, 1, 10, false, false, 7, "at least 2"},
        {"one vector column", ShapeMode::Circle, SegmentMode::Vector, 1, 10, false, false, 7,
         "at least 2"},
        {"one row", ShapeMode::SegmentedLevels, SegmentMode::Object, 3, 1, false, false, 7,
         "2 rows"},
        {"no templates", ShapeMode::SegmentedLevels, SegmentMode::Vector, 3, 3, true, false, 7,
         "no templates"},
        {"empty first template", ShapeMode::Line, SegmentMode::Object, 3, 3, false, true, 7, ""},
        {"missing texture", ShapeMode::Rectangle, SegmentMode::Object, 3, 3, false, false, 0,
         "Missing texture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After a case that cleared the children, builds the seven levels again, so that a case
        // placed behind it still starts with something to keep.
        if (builderObject.childCount() == 0) {
            builder.shape = ShapeMode::Line;
            builder.segmentMode = SegmentMode::Object;
            builder.numColumns = 7;
            builder.Build();
        }
        builder.levelInstanceList = {Ref<SceneObject>(&a)};
        if (c.emptyList) builder.levelInstanceList.clear();
        if (c.firstEntryEmpty) builder.levelInstanceList = {Ref<SceneObject>()};
        builder.shape = c.shape;
        builder.segmentMode = c.mode;
        builder.numColumns = c.columns;
        builder.numRows = c.rows;
        // Needed because two cases expect the same words, "at least 2": without the count, the
        // message of the earlier case could satisfy the later one.
        const std::size_t before = logs.records().size();
        builder.Build();
        EXPECT_EQ(builderObject.childCount(), c.childrenAfter);
        // A case whose text starts with the terminating null has no message to look for, and only
        // its child count is checked.
        if (*c.logged) {
            ASSERT_GT(logs.records().size(), before);
            EXPECT_NE(logs.records().back().message.find(c.logged), std::string::npos)
                << logs.records().back().message;
        }
    }
}

TEST_F(SpectrumBuilderTest, SetLevelInfoFormsAndImmediateDelete) {
    SceneObject& bare = world.createObject("Bare", &builderObject);
    // The whole-number form takes a count and an index and uses index / (count - 1) as the
    // frequency position: 2 / 4 = 0.5 here, and 4 / 4 = 1 in the next call. The threshold is 0
    // unless a fifth argument gives it.
    builder.SetLevelInfo(bare, nullptr, 5, 2);
    EXPECT_NEAR(bare.find<Level>()->linearizedFrequency, frequencyAt(0.5f), kEps);
    EXPECT_EQ(bare.find<Level>()->normalizedLevel(), 0);
    builder.SetLevelInfo(bare, &a, 5, 4, 0.7f);
    EXPECT_NEAR(bare.find<Level>()->linearizedFrequency, frequencyAt(1), kEps);
    EXPECT_NEAR(bare.find<Level>()->normalizedLevel(), 0.7f, kEps);
    // A count of 1 would make the divisor 0; the position must then be 0.
    builder.SetLevelInfo(bare, nullptr, 1, 0);
    EXPECT_NEAR(bare.find<Level>()->linearizedFrequency, frequencyAt(0), kEps);
    builder.transformFlipLevel = true;
    // The fractional form takes the frequency position and the threshold directly. With the flip
    // on, 0.25 becomes 1 - 0.25 = 0.75.
    builder.SetLevelInfo(bare, nullptr, 0.5f, 0.25f);
    EXPECT_NEAR(bare.find<Level>()->normalizedLevel(), 0.75f, kEps);

    builder.DeleteLevels();
    EXPECT_EQ(builderObject.childCount(), 0u);
}

class SpectrumBuilderRenderTest : public SpectrumBuilderTest {
  protected:
    SpectrumBuilderRenderTest() {
        auto recording = std::make_unique<RecordingBackend>();
        // Taken before the move, since the service owns the backend afterwards; the pointer is
        // good for as long as the world keeps that service.
        backend = recording.get();
        world.addService(std::make_unique<RenderService>(
            std::make_unique<FixedSizeSurface>(PixelSize{100, 100}), std::move(recording)));
        SceneObject& cameraObject = world.createObject("Camera");
        cameraObject.setLocalPosition({0, 0, -10});
        cameraObject.add<Camera>();
    }
    // Vertices drawn in triangle strips during one frame.
    std::size_t stripVerticesOfOneFrame() {
        // Clearing first limits the count to this one frame.
        backend->clearRecord();
        steps(1);
        std::size_t count = 0;
        for (const RecordedPrimitive& p : backend->primitives())
            if (p.kind == PrimitiveKind::TriangleStrip) count += p.vertices.size();
        return count;
    }
    RecordingBackend* backend = nullptr;
};

// The material is assigned after Build and still takes effect, so it is read when rendering. The
// 122 vertices belong to the seven points of the default line.
TEST_F(SpectrumBuilderRenderTest, VectorShapeIsMadeAtTheFirstRenderAndDrawnFromTheSecond) {
    builder.segmentMode = SegmentMode::Vector;
    builder.Build();
    // Holding the first shape keeps it alive, so the new one cannot be allocated at the same
    // address and the inequality below is meaningful.
    const auto built = builder.vectorShape;
    builder.vectorMaterial =
        std::make_shared<Material>("Glow", Shading::Unlit, BlendMode::Additive);
    EXPECT_EQ(stripVerticesOfOneFrame(), 0u);
    ASSERT_TRUE(builder.vectorShape);
    EXPECT_NE(builder.vectorShape, built) << "start dropped the built shape";
    EXPECT_EQ(stripVerticesOfOneFrame(), 122u);

    // Without a material the shape is not drawn.
    builder.vectorMaterial.reset();
    EXPECT_EQ(stripVerticesOfOneFrame(), 0u);
    // In object mode a frame must not create a shape either, which is why the old one is dropped
    // before the step.
    builder.segmentMode = SegmentMode::Object;
    builder.vectorShape.reset();
    EXPECT_EQ(stripVerticesOfOneFrame(), 0u);
    EXPECT_FALSE(builder.vectorShape);
}

}  // namespace
}  // namespace stagehand
