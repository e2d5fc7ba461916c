/*
 * Creates child objects and supplies the meshes and materials that the builders put on them.
 * Materials for flat colours come from one cache shared by Lit, Unlit and Transparent, so equal
 * requests return the same object and can be drawn together. A change made to a returned material
 * therefore shows on every part that uses it.
 */
#include "game/content/shapes.h"

#include <map>
#include <tuple>

#include "engine/render/renderers.h"

namespace sk::game::Shapes {
namespace {
using Key = std::tuple<int, float, float, float, float, float>;
// A static inside a function is created at the first call, so the cache is ready even if another
// file's static initialiser asks for a material.
std::map<Key, MaterialPtr>& cache() {
    static std::map<Key, MaterialPtr> m;
    return m;
}
// The key compares exact float values, so colours that differ by a rounding step get separate
// materials.
MaterialPtr cached(ShaderKind kind, const Vec4& c, float rim) {
    const Key k{static_cast<int>(kind), c.r, c.g, c.b, c.a, rim};
    // Indexing a map inserts an empty pointer for a new key, so a null slot means this combination
    // has not been asked for before.
    auto& slot = cache()[k];
    if (!slot) {
        slot = MakeMaterial(kind, c);
        if (kind == ShaderKind::Lit) slot->SetFloat("_RimMax", rim);
    }
    return slot;
}
}  // namespace

GameObject* Child(GameObject& parent, const std::string& name, const Vec3& localPos) {
    GameObject* o = parent.scene().CreateObject(name, &parent.transform());
    o->transform().SetLocalPosition(localPos);
    return o;
}

GameObject* Part(GameObject& parent, const std::string& name, MeshPtr mesh, MaterialPtr material,
                 const Vec3& localPos, const Quat& localRot) {
    GameObject* o = parent.scene().CreateObject(name, &parent.transform());
    o->transform().SetLocalPositionAndRotation(localPos, localRot);
    o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return o;
}

MaterialPtr Lit(const Vec4& color, float rim) { return cached(ShaderKind::Lit, color, rim); }
MaterialPtr Unlit(const Vec4& color) { return cached(ShaderKind::Unlit, color, 0); }
MaterialPtr Transparent(const Vec4& color) { return cached(ShaderKind::Transparent, color, 0); }

MeshPtr UnitBox() {
    static MeshPtr box = Primitives::Box(Vec3(1));
    return box;
}

GameObject* BlobShadow(GameObject& parent, float radius, float groundY) {
    static MeshPtr disc = Primitives::Disc(0.5f, 20);
    // Shadows lie flat under everything see-through: drawn first among the blended, in one
    // key of their own.
    static MaterialPtr shade = [] {
        MaterialPtr m = MakeMaterial(ShaderKind::Transparent, Vec4(0.05f, 0.08f, 0.12f, 0.35f));
        m->renderQueue = -1000;
        return m;
    }();
    // One copy among all the shadows, not a renderer of its own: a crowd's thousand shadows are
    // gathered as one group.
    GameObject* o = parent.scene().CreateObject("Shadow", &parent.transform());
    o->transform().SetLocalPositionAndRotation(Vec3(0, groundY, 0), Math::Identity());
    // The disc is made with radius 0.5, so doubling the radius gives the right scale: 0.8 becomes
    // a scale of 1.6.
    o->transform().SetLocalScale(Vec3(radius * 2, 1, radius * 2));
    o->AddComponent<InstancedMesh>()->Set(disc, shade);
    return o;
}

// Takes one byte per channel: 0xffa630 gives 255, 166 and 48, or about 1, 0.65 and 0.19. Bits
// above the lowest 24 are ignored, so alpha has to come separately.
Vec4 Hex(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}

}  // namespace sk::game::Shapes
