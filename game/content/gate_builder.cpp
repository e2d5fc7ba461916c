/*
 * Builds one multiplier gate as a small object tree. The gate object holds the StageMultiply
 * component, the clip player and the trigger box, while its "Contents" child holds the frame, the
 * pane and the label. The pop clip scales the child by that name, so the two names must stay equal
 * and the trigger keeps its size during a pop.
 */
#include "game/content/gate_builder.h"

#include <memory>

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/renderers.h"
#include "engine/scene/object.h"
#include "game/content/shapes.h"

namespace sk::game {

namespace {

// The contents swell and settle each time the gate draws a new multiplier.
ClipPtr popClip() {
    // Built on the first call and shared by the gates after that, so a change made through one
    // pointer shows on the others.
    static ClipPtr clip = [] {
        auto c = std::make_shared<AnimationClip>("Pop");
        BoneTrack& t = c->Track("Contents", Interpolation::Smooth);
        t.scale = {{0, Vec3(0.85f)}, {0.12f, Vec3(1.12f)}, {0.24f, Vec3(1)}};
        c->wrapMode = WrapMode::Once;
        c->FitLength();
        return ClipPtr(c);
    }();
    return clip;
}

}  // namespace

StageMultiply* BuildGate(GameObject& root, const GateDef& g, int index) {
    GameObject* o = root.scene().CreateObject("Gate_" + std::to_string(index), &root.transform());
    o->transform().SetLocalPosition(g.position);
    o->layer = Layers::Gate;
    auto* gate = o->AddComponent<StageMultiply>();
    gate->amountList = g.amounts;

    GameObject* contents = root.scene().CreateObject("Contents", &o->transform());
    static MeshPtr bar = Primitives::RoundedBox(Vec3(1), 0.08f, 2);
    static MeshPtr pane = Shapes::UnitBox();
    const Vec4 glow = Shapes::Hex(0x39d0ff);
    const float w = g.size.x, h = g.size.y;
    // The first pass makes the left post and bottom beam, the second the right post and top beam.
    // The extra 0.2 closes the corners: with w = 4 the posts stand at x = -2 and 2, and a 4.2 long
    // beam reaches their outer faces at -2.1 and 2.1.
    for (int side = -1; side <= 1; side += 2) {
        GameObject* post = Shapes::Part(*contents, "Post", bar, Shapes::Unlit(glow), Vec3(side * w * 0.5f, 0, 0));
        post->transform().SetLocalScale(Vec3(0.2f, h + 0.2f, 0.2f));
        GameObject* beam = Shapes::Part(*contents, "Beam", bar, Shapes::Unlit(glow), Vec3(0, side * h * 0.5f, 0));
        beam->transform().SetLocalScale(Vec3(w + 0.2f, 0.2f, 0.2f));
    }
    GameObject* inner = Shapes::Part(*contents, "Pane", pane, Shapes::Transparent(Shapes::Hex(0x8fe8ff, 0.28f)));
    inner->transform().SetLocalScale(Vec3(w, h, 0.05f));
    GameObject* label = root.scene().CreateObject("Label", &contents->transform());
    label->transform().SetLocalPosition(Vec3(0, 0, -0.1f));
    auto* text = label->AddComponent<TextMesh3D>();
    // An empty amount list reads "x1"; the test also keeps front() from being called on an empty
    // vector.
    text->text = "x" + std::to_string(g.amounts.empty() ? 1 : g.amounts.front());
    text->fontSize = 64;
    text->characterSize = 0.02f;
    text->color = Vec4(1);
    text->faceCamera = true;
    gate->contents = contents;
    gate->amountText = text;

    auto* pop = o->AddComponent<ClipPlayer>();
    pop->playAutomatically = false;
    pop->AddClip(popClip());

    auto* trigger = o->AddComponent<BoxCollider>();
    trigger->SetSize(Vec3(w, h, 0.4f));
    trigger->SetTrigger(true);
    return gate;
}

}  // namespace sk::game
