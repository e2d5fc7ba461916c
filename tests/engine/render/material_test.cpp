/*
 * Checks that a mesh renderer can draw with the shared material or with a private copy of it, and
 * that a material's named properties agree with its typed accessors. The first test follows two
 * renderers holding one shared material, so a write through one can be looked for in the other.
 * The second works on bare Material objects without any scene objects. The last saves, raises and
 * restores a rim value on a renderer's private copy.
 */
#include <gtest/gtest.h>

#include "render_fixture.h"

namespace sk::test {
namespace {

class MaterialTest : public RenderFixture {};

TEST_F(MaterialTest, OwnMaterialIsACopyAndLeavesTheSharedOneAlone) {
    auto shared = MakeMaterial(ShaderKind::Lit, Vec4(1, 0, 0, 1));
    MeshRenderer* a = AddMesh(Primitives::Box(), shared, Vec3(0));
    MeshRenderer* b = AddMesh(Primitives::Box(), shared, Vec3(2, 0, 0));

    // Calling material() gives this renderer its private copy, and drawMaterial() then prefers
    // that copy. sharedMaterial() still returns the original.
    const MaterialPtr& own = a->material();
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->color, shared->color);  // starts as a copy
    own->color = Vec4(0, 1, 0, 1);
    own->SetFloat("_RimMax", 2.0f);

    EXPECT_EQ(a->sharedMaterial(), shared);
    EXPECT_EQ(shared->color, Vec4(1, 0, 0, 1));
    // Nothing here set _RimMax on the shared material, so 0.35 is the value it was made with.
    // Reading 2.0 would mean the copy still shares its property store.
    EXPECT_FLOAT_EQ(shared->GetFloat("_RimMax"), 0.35f);
    EXPECT_EQ(b->drawMaterial(), shared.get());
    EXPECT_EQ(a->drawMaterial(), own.get());
    EXPECT_EQ(a->material(), own);  // the same copy on later reads

    // Replacing the shared material drops the private copy.
    auto other = MakeMaterial(ShaderKind::Unlit);
    a->SetSharedMaterial(other);
    EXPECT_FALSE(a->hasOwnMaterial());
    EXPECT_EQ(a->drawMaterial(), other.get());
}

TEST_F(MaterialTest, PropertiesReadBackWhatWasSet) {
    struct Case { const char* name; float value; };
    // A stored zero must count as set: HasProperty has to be true after writing 0.0. Each case
    // gets a fresh Material, so an earlier write cannot make it pass.
    const Case cases[] = {{"_RimMax", 0.0f}, {"_RimMax", 3.5f}, {"_Arc1", 270.0f}, {"_Arc1", 0.0f},
                          {"_Inner", 0.4f}, {"_Custom", -12.25f}};
    for (const Case& c : cases) {
        Material m(ShaderKind::RadialGauge);
        m.SetFloat(c.name, c.value);
        EXPECT_FLOAT_EQ(m.GetFloat(c.name), c.value) << c.name;
        EXPECT_TRUE(m.HasProperty(c.name)) << c.name;
    }
    Material m;
    // What the shaders read follows the named properties.
    m.SetFloat("_Arc1", 90);
    m.SetFloat("_RimMax", 1.5f);
    EXPECT_FLOAT_EQ(m.arc(), 90);
    EXPECT_FLOAT_EQ(m.rimMax(), 1.5f);
    EXPECT_FALSE(m.HasProperty("_Never"));
    // An unset name also reads as 0, so only HasProperty tells it from a stored 0.
    EXPECT_FLOAT_EQ(m.GetFloat("_Never"), 0.0f);
    m.SetColor("_Color", Vec4(0.5f));
    EXPECT_EQ(m.color, Vec4(0.5f));
    m.SetColor("_RimColor", Vec4(1, 0, 0, 1));
    EXPECT_EQ(m.GetColor("_RimColor"), Vec4(1, 0, 0, 1));
    EXPECT_EQ(m.rimColor(), Vec4(1, 0, 0, 1));
}

TEST_F(MaterialTest, AFlashCanReadSetAndRestoreTheRim) {
    MeshRenderer* r = AddMesh(Primitives::Box(), MakeMaterial(ShaderKind::Lit), Vec3(0));
    Material& m = *r->material();
    m.SetFloat("_RimMax", 0.8f);
    const float saved = m.GetFloat("_RimMax");
    m.SetFloat("_RimMax", 4.0f);
    EXPECT_FLOAT_EQ(m.rimMax(), 4.0f);
    m.SetFloat("_RimMax", saved);
    EXPECT_FLOAT_EQ(m.GetFloat("_RimMax"), 0.8f);
    EXPECT_FLOAT_EQ(m.rimMax(), 0.8f);
}

}  // namespace
}  // namespace sk::test
