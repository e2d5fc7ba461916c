#include "game/content/launcher_builder.h"

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderers.h"
#include "engine/platform/platform.h"
#include "game/content/character_builder.h"
#include "game/content/shapes.h"
#include "game/throw/slingshot.h"
#include "game/stage/stage_character_slot.h"

namespace sk::game {
namespace {

using Shapes::Hex;
using Shapes::Lit;
using Shapes::Part;

// The ropes' looks, read once from the character catalogue of the assets in use.
const std::vector<RopeDef>& ropeLooks() {
    static std::string dir;
    static std::vector<RopeDef> ropes;
    const std::string assets = Platform::AssetsDir();
    if (dir != assets || ropes.empty()) {
        dir = assets;
        ropes = LoadCharacterCatalogue(assets).ropes;
    }
    return ropes;
}

void buildSlingshot(GameObject& model, Slingshot& sling) {
    static MeshPtr post = Primitives::Cylinder(0.09f, 1.0f, 8);
    static MeshPtr knob = Primitives::Sphere(0.5f, 10, 6);
    const Vec4 wood = Hex(0x9b6a3c);
    Part(model, "Handle", post, Lit(wood, 0.2f), Vec3(0, 0.35f, 0))->transform().SetLocalScale(Vec3(1.4f, 0.7f, 1.4f));
    for (int side = -1; side <= 1; side += 2) {
        GameObject* fork = Part(model, "Fork", post, Lit(wood, 0.2f), Vec3(side * 0.22f, 0.95f, 0),
                                Math::Euler(0, 0, -side * 22.0f));
        fork->transform().SetLocalScale(Vec3(1, 0.6f, 1));
        Part(model, "Tip", knob, Lit(Hex(0x7a5230), 0.2f), Vec3(side * 0.33f, 1.22f, 0))
            ->transform().SetLocalScale(Vec3(0.2f));
    }
    GameObject* band = Part(model, "Band", Shapes::UnitBox(), Lit(Hex(0xe8553f), 0.3f), Vec3(0, 1.2f, -0.05f));
    band->transform().SetLocalScale(Vec3(0.62f, 0.08f, 0.08f));
    sling.bandParts.push_back(band->GetComponent<MeshRenderer>());
    // Stripes across the band: the rope's second colour.
    for (int k = -1; k <= 1; ++k) {
        GameObject* stripe = Part(model, "Stripe", Shapes::UnitBox(), Lit(Hex(0xe8553f), 0.3f),
                                  Vec3(k * 0.19f, 1.2f, -0.05f));
        stripe->transform().SetLocalScale(Vec3(0.06f, 0.09f, 0.09f));
        sling.stripeParts.push_back(stripe->GetComponent<MeshRenderer>());
    }
    for (const RopeDef& r : ropeLooks()) sling.ropes.push_back({Lit(r.band, 0.3f), Lit(r.stripe, 0.3f)});
    GameObject* pouch = Part(model, "Pouch", Primitives::RoundedBox(Vec3(1), 0.3f, 2), Lit(Hex(0x6b3f2a), 0.25f),
                             Vec3(0, 1.2f, -0.1f));
    pouch->transform().SetLocalScale(Vec3(0.2f, 0.12f, 0.1f));
}

// One seat: its origin is where the seated character stands.
void buildSeat(GameObject& seat) {
    static MeshPtr pedestal = Primitives::Cylinder(0.4f, 0.17f, 18);
    static MeshPtr cushion = Primitives::Cylinder(0.34f, 0.08f, 18);
    // The gauge shader draws its ring from the uvs, which a quad has from corner to corner.
    static MeshPtr ring = Primitives::Quad(1.0f, 1.0f);
    seat.layer = Layers::StageCharacterSlot;
    seat.AddComponent<Rigidbody>()->SetKinematic(true);
    auto* box = seat.AddComponent<BoxCollider>();
    box->SetSize(Vec3(0.9f, 1.3f, 0.9f));
    box->SetCenter(Vec3(0, 0.45f, 0));
    auto* slot = seat.AddComponent<StageCharacterSlot>();
    Part(seat, "Pedestal", pedestal, Lit(Hex(0x8a6a48), 0.2f), Vec3(0, -0.165f, 0));
    Part(seat, "Cushion", cushion, Lit(Hex(0xf4d35e), 0.3f), Vec3(0, -0.04f, 0));
    // The refill gauge: a ring round the feet whose filled arc is the refill time left.
    auto gauge = MakeMaterial(ShaderKind::RadialGauge, Hex(0x54e38a));
    gauge->SetFloat("_Arc1", 0.0f);
    gauge->SetFloat("_Inner", 0.74f);
    gauge->SetColor("_BackColor", Vec4(0.1f, 0.12f, 0.16f, 0.35f));
    GameObject* g = Part(seat, "Gauge", ring, gauge, Vec3(0, 0.012f, 0), Math::Euler(90, 0, 0));
    g->transform().SetLocalScale(Vec3(1.2f));
    slot->gauge = g->GetComponent<MeshRenderer>();
}

}  // namespace

GameObject* BuildLauncher(GameObject& root, const StageDef& def, std::vector<GameObject*>& layouts, Slingshot*& sling) {
    GameObject* pivot = Shapes::Child(root, "StartPos", def.launcherPivot);
    GameObject* model = Shapes::Child(*pivot, "Slingshot");
    sling = model->AddComponent<Slingshot>();
    buildSlingshot(*model, *sling);

    // Seat layouts in front of the pivot; a seat's origin is where its character stands, on
    // top of the pedestal.
    for (size_t k = 0; k < def.slotLayouts.size(); ++k) {
        GameObject* layout = Shapes::Child(root, "Slots_" + std::to_string(k + 1), def.launcherPivot + Vec3(0, -0.05f, 0.9f));
        for (size_t i = 0; i < def.slotLayouts[k].size(); ++i)
            buildSeat(*Shapes::Child(*layout, "Slot_" + std::to_string(i + 1), def.slotLayouts[k][i]));
        layouts.push_back(layout);
    }
    return pivot;
}

}  // namespace sk::game
