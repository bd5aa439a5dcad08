// Tests of material colour properties and of renderers' own material instances versus the shared
// material. Main thread.
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"

namespace stagehand {
namespace {

// Checks how materials keep colours under property identifiers and how renderers share or own
// their materials. A name maps to one identifier, and colours can be reached by either. A renderer
// draws its shared materials until its own are asked for; that request makes copies, which it then
// keeps and draws instead. Setting shared materials again discards the copies, and copying a
// renderer copies them.
TEST(MaterialProperty, IdentifiersAreStablePerNameAndDistinctAcrossNames) {
    EXPECT_EQ(Material::propertyId("_Color"), Material::colorId());
    EXPECT_EQ(Material::propertyId("_EmissionColor"), Material::emissionColorId());
    EXPECT_EQ(Material::propertyId("_Tint"), Material::propertyId("_Tint"));
    EXPECT_NE(Material::colorId(), Material::emissionColorId());
    EXPECT_NE(Material::propertyId("_Tint"), Material::propertyId("_tint"));
    EXPECT_EQ(Material::propertyName(Material::colorId()), "_Color");
    EXPECT_EQ(Material::propertyName(-5), "");
}

TEST(MaterialProperty, ColoursAreReadAndWrittenByIdentifierOrName) {
    Material m("Panel", Shading::Emissive);
    EXPECT_EQ(m.color(Material::colorId()), Color::white());
    EXPECT_TRUE(m.hasColor(Material::emissionColorId()));
    EXPECT_FALSE(m.hasColor(Material::propertyId("_Rim")));
    // Reading a property the material lacks gives clear rather than failing, so hasColor is the
    // way to tell a missing colour from a transparent one.
    EXPECT_EQ(m.color("_Rim"), Color::clear());
    m.setColor("_Rim", {0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(m.color(Material::propertyId("_Rim")), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    // An emission of (1, 0.5, 0, 1) scaled by a level of 0.5, every channel included.
    m.setColor(Material::emissionColorId(), Color{1, 0.5f, 0, 1} * 0.5f);
    EXPECT_EQ(m.color("_EmissionColor"), (Color{0.5f, 0.25f, 0, 0.5f}));
}

class RendererMaterials : public ::testing::Test {
  protected:
    // Gives both renderers the same material object, so a change to it can be seen through either.
    // The members below are already built when this body runs.
    RendererMaterials() {
        shared->setColor(Material::colorId(), {0.2f, 0.2f, 0.2f, 1});
        a.setSharedMaterial(shared);
        b.setSharedMaterial(shared);
    }
    std::shared_ptr<Material> shared = std::make_shared<Material>("Level");
    MeshRenderer a{BuiltInShape::Cube};
    MeshRenderer b{BuiltInShape::Cube};
};

TEST_F(RendererMaterials, AnInstanceIsACopyOwnedByOneRenderer) {
    EXPECT_FALSE(a.hasInstances());
    auto instance = a.material();
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, shared);
    EXPECT_EQ(instance->name(), "Level (Instance)");
    EXPECT_EQ(instance->color(Material::colorId()), (Color{0.2f, 0.2f, 0.2f, 1}));
    instance->setColor(Material::colorId(), {1, 0.5f, 0, 1});
    EXPECT_EQ(shared->color(Material::colorId()), (Color{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(b.drawnMaterials().front(), shared);
    EXPECT_EQ(a.drawnMaterials().front(), instance);
    EXPECT_EQ(a.sharedMaterial(), shared);
    EXPECT_EQ(a.material(), instance);  // asking again gives the same instance
}

TEST_F(RendererMaterials, ChangingTheSharedMaterialReachesRenderersWithoutInstances) {
    (void)a.materials();
    shared->setColor(Material::colorId(), {0, 1, 0, 1});
    EXPECT_EQ(b.drawnMaterials().front()->color(Material::colorId()), (Color{0, 1, 0, 1}));
    // The copy was made before the change, so it keeps the old grey; later edits of the shared
    // material do not reach it.
    EXPECT_EQ(a.drawnMaterials().front()->color(Material::colorId()), (Color{0.2f, 0.2f, 0.2f, 1}));
}

TEST_F(RendererMaterials, SettingSharedMaterialsDropsTheInstances) {
    (void)a.materials();
    auto other = std::make_shared<Material>("Other");
    a.setSharedMaterials({shared, other});
    EXPECT_FALSE(a.hasInstances());
    // Asking again builds new instances from the new list, one for each shared material and in the
    // same order.
    EXPECT_EQ(a.materials().size(), 2u);
    EXPECT_EQ(a.materials()[1]->name(), "Other (Instance)");
}

TEST_F(RendererMaterials, ACopiedRendererGetsInstancesOfItsOwn) {
    World world;
    SceneObject& original = world.createObject("Original");
    auto& renderer = original.add<MeshRenderer>(BuiltInShape::Sphere);
    renderer.setSharedMaterial(shared);
    renderer.material()->setColor(Material::colorId(), {1, 0, 0, 1});
    SceneObject& copy = world.copyTree(original);
    auto* copied = copy.find<MeshRenderer>();
    ASSERT_NE(copied, nullptr);
    // Has to come before the calls to material below, since those would create an instance and
    // hide that none was copied.
    ASSERT_TRUE(copied->hasInstances());
    EXPECT_NE(copied->material(), renderer.material());
    // Red was set on the original's instance alone, so finding it here shows that the instance was
    // copied, not made anew from the grey shared material.
    EXPECT_EQ(copied->material()->color(Material::colorId()), (Color{1, 0, 0, 1}));
    EXPECT_EQ(copied->sharedMaterial(), shared);
}

TEST(RendererMaterialsDefaults, ARendererWithoutMaterialsHasNoInstance) {
    MeshRenderer r;
    // There is no shared material to copy, so the result is null and callers must check for it.
    EXPECT_EQ(r.material(), nullptr);
    EXPECT_TRUE(r.materials().empty());
    SpriteRenderer s;  // sprites start with the shared blended material
    EXPECT_EQ(s.sharedMaterial(), Material::defaultBlended());
    EXPECT_TRUE(s.blended());
}

}  // namespace
}  // namespace stagehand
