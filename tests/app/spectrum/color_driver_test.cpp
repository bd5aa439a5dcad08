// Tests of the colour driver: the gradients by mode, the stationary path, the choice and order of
// targets (emitter, material, vertex colour element), the material index and a shared driver.
// The shaped level is set through the driver's per-frame cache, the level's threshold and
// frequency directly.
#include "app/spectrum/color_driver.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/visuals/vertex_element_color.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "world_fixture.h"

namespace stagehand {
namespace {

// Serves as the one-key resting gradient in the material cases, and is also the halfway colour of
// the black-to-white gradient in the vertex test.
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};

void expectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f);
    EXPECT_NEAR(actual.g, expected.g, 1e-4f);
    EXPECT_NEAR(actual.b, expected.b, 1e-4f);
    EXPECT_NEAR(actual.a, expected.a, 1e-4f);
}

class ColorDriverTest : public testing::WorldTest {
  protected:
    // An element with a level and a colour driver, plus whatever the test adds before start().
    ColorDriverTest()
        : element(world.createObject("Element")),
          level(element.add<Level>()),
          driver(element.add<ColorDriver>()) {}

    // Each material is its own object, so a test can tell which index was coloured and which kept
    // its initial white.
    MeshRenderer& addRenderer(int materials = 1) {
        auto& renderer = element.add<MeshRenderer>();
        std::vector<std::shared_ptr<Material>> list;
        for (int i = 0; i < materials; ++i) list.push_back(std::make_shared<Material>());
        renderer.setSharedMaterials(list);
        return renderer;
    }
    void start() { steps(1); }
    // One colouring at shaped level t for an element with this threshold and frequency.
    void colourAt(float t, float threshold = 0, float frequency = 0) {
        // With the flip flag off, the threshold reaches the level unchanged. Set also derives
        // linearizedFrequency from the position, so the frequency has to be assigned after this
        // call or it would be overwritten.
        level.Set(0, threshold, 20, 20000, 1, false, false, false, false);
        level.linearizedFrequency = frequency;
        driver.scaledLevel.y = t;
        // Clearing the flag makes DoLevel use the t just stored instead of computing a fresh value
        // from the level, which gets no input in these tests.
        driver.updateLevelScalar = false;
        driver.DoLevel();
    }

    // The constructor initialises these in declaration order. The element must stay first, because
    // the level and the driver are added to it.
    SceneObject& element;
    Level& level;
    ColorDriver& driver;
};

TEST_F(ColorDriverTest, MaterialTargetFollowsTheGradientsByMode) {
    // t is the shaped level. In magnitude mode it picks the place on the gradient; in frequency
    // mode the element's frequency picks the place and t is the blend from resting to main colour.
    struct Case {
        const char* name;
        bool spectrum, stationary;
        ColorMode mode;
        float t, threshold, frequency;
        Color expected;
    };
    // The default gradient runs from (0.1, 0.1, 0.1) to (1, 0.5, 0), so its middle is (0.55, 0.3,
    // 0.05). With the stationary toggle, a level under the threshold shows the resting colour
    // alone: 0.5 is below 0.8, hence grey. Above it, magnitude mode reads the main gradient at the
    // threshold, not at the level, and blends by the level: red is 0.5 + (0.82 - 0.5) * 0.9 =
    // 0.788. In frequency mode the main colour is read at frequency 0, giving 0.5 - 0.4 * 0.9 =
    // 0.14 in each colour channel.
    const Case cases[] = {
        {"default at 0", false, false, ColorMode::Magnitude, 0, 0, 0, {0.1f, 0.1f, 0.1f, 1}},
        {"default at 0.5", false, false, ColorMode::Magnitude, 0.5f, 0, 0, {0.55f, 0.3f, 0.05f, 1}},
        {"default at 1", false, false, ColorMode::Magnitude, 1, 0, 0, {1, 0.5f, 0, 1}},
        {"spectrum at 0.5", true, false, ColorMode::Magnitude, 0.5f, 0, 0, {0, 1, 0, 1}},
        {"spectrum above 1 holds the last key",
         true,
         false,
         ColorMode::Magnitude,
         1.5f,
         0,
         0,
         {1, 0, 1, 1}},
        {"stationary below threshold", false, true, ColorMode::Magnitude, 0.5f, 0.8f, 0, kGrey},
        // lerp(grey, main at 0.8 = (0.82, 0.42, 0.02), 0.9)
        {"stationary above threshold",
         false,
         true,
         ColorMode::Magnitude,
         0.9f,
         0.8f,
         0,
         {0.788f, 0.428f, 0.068f, 1}},
        {"stationary by frequency",
         false,
         true,
         ColorMode::Frequency,
         0.9f,
         0.8f,
         0,
         {0.5f + (0.1f - 0.5f) * 0.9f, 0.5f + (0.1f - 0.5f) * 0.9f, 0.5f + (0.1f - 0.5f) * 0.9f,
          1}},
        // lerp(grey, main at 0.25 = (0.325, 0.2, 0.075), 0.5)
        {"frequency",
         false,
         false,
         ColorMode::Frequency,
         0.5f,
         0,
         0.25f,
         {0.4125f, 0.35f, 0.2875f, 1}},
    };
    MeshRenderer& renderer = addRenderer();
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One driver serves all the cases, so the default gradients are restored first; otherwise
        // the spectrum of an earlier case would leak into the later ones.
        driver.SetColorDefault();
        if (c.spectrum) driver.SetColorSpectrum();
        // A gradient with a single key gives grey at every position, so the expected blends don't
        // depend on where the resting gradient is read. It is assigned after the preset calls so
        // that whatever they set can't replace it.
        driver.restingColor = ColorGradient::evenlySpaced({kGrey});
        driver.stationaryToggle = c.stationary;
        driver.colorMode = c.mode;
        colourAt(c.t, c.threshold, c.frequency);
        expectColor(renderer.materials()[0]->color(Material::colorId()), c.expected);
    }
    EXPECT_FALSE(driver.componentMissing);
}

TEST_F(ColorDriverTest, VertexColourElementGetsBothColoursAndIgnoresTheStationaryToggle) {
    auto& vertex = element.add<VertexElementColor>();
    start();
    // With a material target, level 0.5 under threshold 0.8 would show only the resting colour.
    // Here the main colour is still the gradient at 0.5, and the resting colour is black to white
    // at 0.5, which is grey.
    driver.stationaryToggle = true;
    driver.restingColor = ColorGradient::evenlySpaced({Color::black(), Color::white()});
    colourAt(0.5f, 0.8f);
    expectColor(vertex.mainColor, {0.55f, 0.3f, 0.05f, 1});
    expectColor(vertex.restingColor, kGrey);
    // In frequency mode both colours come from the element's frequency, not blended by level.
    driver.colorMode = ColorMode::Frequency;
    // Level and frequency differ on purpose. Reading the main gradient at the level, 0.9, would
    // give (0.91, 0.46, 0.01), so the expected (0.55, 0.3, 0.05) can only come from the frequency,
    // 0.5.
    colourAt(0.9f, 0, 0.5f);
    expectColor(vertex.mainColor, {0.55f, 0.3f, 0.05f, 1});
    expectColor(vertex.restingColor, kGrey);
}

TEST_F(ColorDriverTest, EmitterBeatsRendererAndVertexElement) {
    auto& emitter = element.add<ParticleEmitter>();
    MeshRenderer& renderer = addRenderer();
    auto& vertex = element.add<VertexElementColor>();
    start();
    // Level 1 gives the last key, orange, which can't be confused with the white that untouched
    // targets keep.
    colourAt(1);
    expectColor(emitter.startColor, {1, 0.5f, 0, 1});
    expectColor(renderer.materials()[0]->color(Material::colorId()), Color::white());
    expectColor(vertex.mainColor, Color::white());
}

TEST_F(ColorDriverTest, MaterialIndexBeyondTheLastColoursTheLast) {
    MeshRenderer& renderer = addRenderer(2);
    auto& sprite = element.add<SpriteRenderer>();
    sprite.setSharedMaterials({std::make_shared<Material>(), std::make_shared<Material>()});
    // Both renderers hold two materials, so index 5 is past the end of either list and falls back
    // to index 1.
    driver.materialIndex = 5;
    start();
    colourAt(1);
    // The sprite renderer's materials win over the mesh renderer's.
    expectColor(sprite.materials()[1]->color(Material::colorId()), {1, 0.5f, 0, 1});
    expectColor(sprite.materials()[0]->color(Material::colorId()), Color::white());
    expectColor(renderer.materials()[1]->color(Material::colorId()), Color::white());
}

TEST_F(ColorDriverTest, WithoutTargetsTheDriverIsMissingItsComponentSilently) {
    start();
    EXPECT_TRUE(driver.componentMissing);
    // A driver without a target only sets its flag. The force driver, by contrast, logs a missing
    // body.
    EXPECT_TRUE(logs.records().empty());
}

TEST_F(ColorDriverTest, SharedDriverLendsItsGradientsAndAnotherKindColoursNothing) {
    MeshRenderer& renderer = addRenderer();
    auto& shared = world.createObject("Template").add<ColorDriver>();
    // The driver keeps its own default gradients, which would give (0.55, 0.3, 0.05) at 0.5. The
    // green found below therefore comes from the shared driver's spectrum.
    shared.SetColorSpectrum();
    driver.sharedDriver = Ref<PropertyDriver>(&shared);
    start();
    colourAt(0.5f);
    expectColor(renderer.materials()[0]->color(Material::colorId()), {0, 1, 0, 1});

    // A plain PropertyDriver has no gradients to lend. The driver doesn't fall back to its own:
    // the material keeps the green of the previous colouring although the level is now 1, and
    // something is logged.
    auto& other = world.createObject("Other").add<PropertyDriver>();
    driver.sharedDriver = Ref<PropertyDriver>(&other);
    colourAt(1);
    expectColor(renderer.materials()[0]->color(Material::colorId()), {0, 1, 0, 1});
    EXPECT_FALSE(logs.records().empty());
}

}  // namespace
}  // namespace stagehand
