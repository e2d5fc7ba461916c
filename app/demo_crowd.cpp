// The crowd showcase: a lit lane over water, 500 instanced characters walking, a burst of
// sparks every second, a thrown ball with a trail, a radial gauge, a floating "x2" label and a
// UI panel. Everything is built from primitives in code.
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/crowd.h"
#include "engine/render/render_system.h"
#include "engine/render/renderers.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/text/number_format.h"
#include "engine/text/text_layout.h"
#include "engine/time/clock.h"

namespace sk {

namespace {

constexpr float kLaneStart = -4.0f, kLaneEnd = 100.0f, kLaneWidth = 10.0f;
// Walkers keep the near end of the lane free for the launcher pad.
constexpr float kWalkStart = 5.0f;

Vec4 rgb(int hex, float a = 1.0f) {
    return Vec4(static_cast<float>((hex >> 16) & 255) / 255.0f, static_cast<float>((hex >> 8) & 255) / 255.0f,
                static_cast<float>(hex & 255) / 255.0f, a);
}

Mat4 at(const Vec3& p, const Vec3& euler = Vec3(0), const Vec3& scale = Vec3(1)) {
    return glm::translate(Mat4(1), p) * glm::mat4_cast(Math::Euler(euler)) * glm::scale(Mat4(1), scale);
}

GameObject* meshObject(Scene& s, const std::string& name, MeshPtr mesh, MaterialPtr mat,
                       const Vec3& pos, Transform* parent = nullptr) {
    GameObject* o = s.CreateObject(name, parent);
    o->transform().SetLocalPosition(pos);
    o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
    return o;
}

// A chunky little fighter: big head, short limbs, a shirt colour and a prop per kind.
CrowdCharacterDef fighterKind(const std::string& name, Vec4 shirt, Vec4 hair, int prop) {
    CrowdCharacterDef d;
    d.name = name;
    enum { Root, Body, Head, ArmL, ArmR, LegL, LegR };
    d.bones = {{"Root", -1, Vec3(0, 0, 0)},        {"Body", 0, Vec3(0, 0.55f, 0)},
               {"Head", 1, Vec3(0, 0.42f, 0)},      {"ArmL", 1, Vec3(-0.3f, 0.3f, 0)},
               {"ArmR", 1, Vec3(0.3f, 0.3f, 0)},    {"LegL", 0, Vec3(-0.12f, 0.42f, 0)},
               {"LegR", 0, Vec3(0.12f, 0.42f, 0)}};
    const Vec4 skin = rgb(0xffd3b0), pants = rgb(0x3d4a6b), shoe = rgb(0x4a3226), eye = rgb(0x1d1d2b);
    auto part = [&](MeshPtr m, int bone, const Mat4& off, Vec4 c) { d.parts.push_back({std::move(m), bone, off, c}); };
    part(Primitives::RoundedBox(Vec3(0.46f, 0.5f, 0.34f), 0.1f, 1), Body, at(Vec3(0, 0.18f, 0)), shirt);
    part(Primitives::RoundedBox(Vec3(0.5f, 0.08f, 0.38f), 0.03f, 1), Body, at(Vec3(0, -0.04f, 0)), rgb(0x6b4a2b));
    part(Primitives::Sphere(0.3f, 10, 7), Head, at(Vec3(0, 0.2f, 0)), skin);
    part(Primitives::Sphere(0.325f, 10, 6), Head, at(Vec3(0, 0.26f, -0.06f), Vec3(20, 0, 0), Vec3(1.02f, 0.85f, 1)), hair);
    part(Primitives::Sphere(0.05f, 6, 4), Head, at(Vec3(-0.1f, 0.2f, 0.27f), Vec3(0), Vec3(1, 1.4f, 0.6f)), eye);
    part(Primitives::Sphere(0.05f, 6, 4), Head, at(Vec3(0.1f, 0.2f, 0.27f), Vec3(0), Vec3(1, 1.4f, 0.6f)), eye);
    for (int arm : {ArmL, ArmR}) {
        part(Primitives::Capsule(0.08f, 0.42f, 6, 2), arm, at(Vec3(0, -0.15f, 0)), shirt);
        part(Primitives::Sphere(0.085f, 6, 4), arm, at(Vec3(0, -0.36f, 0)), skin);
    }
    for (int leg : {LegL, LegR}) {
        part(Primitives::Capsule(0.09f, 0.36f, 6, 2), leg, at(Vec3(0, -0.17f, 0)), pants);
        part(Primitives::RoundedBox(Vec3(0.16f, 0.1f, 0.24f), 0.04f, 1), leg, at(Vec3(0, -0.37f, 0.03f)), shoe);
    }
    if (prop == 0) {  // a sword
        part(Primitives::Box(Vec3(0.07f, 0.55f, 0.03f)), ArmR, at(Vec3(0, -0.42f, 0.3f), Vec3(80, 0, 0)), rgb(0xdfe6ee));
        part(Primitives::Box(Vec3(0.2f, 0.05f, 0.06f)), ArmR, at(Vec3(0, -0.38f, 0.08f), Vec3(80, 0, 0)), rgb(0xc9962e));
    } else if (prop == 1) {  // a bow
        part(Primitives::Cylinder(0.025f, 0.8f, 5), ArmL, at(Vec3(0, -0.36f, 0.08f)), rgb(0x8a5a2b));
    } else {  // a shield
        part(Primitives::Cylinder(0.2f, 0.06f, 8), ArmL, at(Vec3(-0.08f, -0.22f, 0), Vec3(0, 0, 90)), rgb(0xc9962e));
    }
    auto swing = [](float t, float len, float amp, float phase) {
        return amp * std::sin((t / len) * 6.2831853f + phase);
    };
    d.clips.push_back({"Walk", 0.7f, true, [=](float t, std::vector<CrowdBonePose>& p) {
        const float l = 0.7f;
        p[LegL].rotation = Math::Euler(swing(t, l, 35, 0), 0, 0);
        p[LegR].rotation = Math::Euler(swing(t, l, 35, 3.14159f), 0, 0);
        p[ArmL].rotation = Math::Euler(swing(t, l, 40, 3.14159f), 0, -8);
        p[ArmR].rotation = Math::Euler(swing(t, l, 40, 0), 0, 8);
        p[Body].position.y += 0.04f * std::abs(std::sin((t / l) * 6.2831853f));
        p[Body].rotation = Math::Euler(-6, swing(t, l, 6, 0), 0);
        p[Head].rotation = Math::Euler(0, 0, swing(t, l, 4, 1.5f));
    }});
    d.clips.push_back({"Idle", 1.6f, true, [=](float t, std::vector<CrowdBonePose>& p) {
        p[Body].position.y += 0.02f * std::sin((t / 1.6f) * 6.2831853f);
        p[ArmL].rotation = Math::Euler(0, 0, -10 + swing(t, 1.6f, 4, 0));
        p[ArmR].rotation = Math::Euler(0, 0, 10 - swing(t, 1.6f, 4, 0));
    }});
    d.clips.push_back({"Attack", 0.6f, false, [=](float t, std::vector<CrowdBonePose>& p) {
        const float k = std::sin(std::min(t / 0.6f, 1.0f) * 3.14159f);
        p[ArmR].rotation = Math::Euler(-150 * k, 0, 10);
        p[Body].rotation = Math::Euler(-10 * k, -20 * k, 0);
    }});
    d.boundingRadius = 1.2f;
    return d;
}

// Walks the crowd up the lane and brings walkers that reach the end back to the start; throws
// the ball, fills the gauge and rolls the number.
class DemoDirector : public Component {
public:
    std::vector<Transform*> walkers;
    std::vector<float> speeds;
    Transform* ball = nullptr;
    TrailRenderer* trail = nullptr;
    Material* gauge = nullptr;
    Transform* label = nullptr;
    double shown = 0, target = 1250;

    void Update() override {
        const float dt = Time::deltaTime();
        const float t = static_cast<float>(Time::time());
        for (size_t i = 0; i < walkers.size(); ++i) {
            Vec3 p = walkers[i]->localPosition();
            p.z -= speeds[i] * dt;
            if (p.z < kWalkStart) p.z += (kLaneEnd - 1.0f - kWalkStart);
            walkers[i]->SetLocalPosition(p);
        }
        // The ball flies a 2-second arc up the lane, then starts again with a fresh trail.
        const float phase = std::fmod(t, 2.0f) / 2.0f;
        if (phase < 0.05f && trail) trail->Clear();
        const float z = Math::Lerp(1.5f, 16.0f, phase);
        const float y = 0.8f + 4.5f * 4 * phase * (1 - phase);
        ball->SetLocalPosition(Vec3(1.5f * std::sin(phase * 3.14159f), y, z));
        gauge->SetFloat("_Arc1", std::fmod(t * 120.0f, 360.0f));
        label->SetLocalPosition(Vec3(0, 4.1f + 0.15f * std::sin(t * 3), 14));
        if (std::fmod(t, 2.5f) < dt) target += 1234 + std::fmod(t * 97, 700);
        shown += (target - shown) * std::min(1.0, dt * 4.0);
    }
};

// The panel, drawn straight into the overlay draw list until the UI toolkit provides it.
class DemoPanel : public OverlaySource {
public:
    DemoDirector* director = nullptr;
    float slider = 0.65f;

    void Text(UiDrawList& out, const std::string& s, Vec2 at, float size, Vec4 color, bool bold,
              text::HAlign align = text::HAlign::Left) {
        text::TextStyle st;
        st.size = size;
        st.wrap = false;
        st.hAlign = align;
        st.vAlign = text::VAlign::Bottom;
        st.weight = bold ? text::FontWeight::Bold : text::FontWeight::Regular;
        text::LayoutText(s, st, Vec2(0), 1.0f, layout_);
        const float shift = 0;  // an unbounded box aligns about x = 0 already
        for (const auto& g : layout_.glyphs) {
            UiQuad q;
            const Vec2 a = at + Vec2(shift, 0) + g.min, b = at + Vec2(shift, 0) + g.max;
            q.corners[0] = a; q.corners[1] = Vec2(b.x, a.y); q.corners[2] = b; q.corners[3] = Vec2(a.x, b.y);
            q.size = b - a;
            q.shape = UiShape::Textured;
            q.texture = g.texture;
            q.uv = g.uv;
            q.colorBottom = q.colorTop = color;
            out.quads.push_back(q);
        }
    }

    static UiQuad Box(Vec2 lo, Vec2 hi, Vec4 bottom, Vec4 top, UiShape shape, float radius = 0) {
        UiQuad q;
        q.corners[0] = lo; q.corners[1] = Vec2(hi.x, lo.y); q.corners[2] = hi; q.corners[3] = Vec2(lo.x, hi.y);
        q.size = hi - lo;
        q.colorBottom = bottom;
        q.colorTop = top;
        q.shape = shape;
        q.cornerRadius = radius;
        return q;
    }

    void BuildOverlay(UiDrawList& out, int w, int h) override {
        const float s = static_cast<float>(w) / 540.0f;
        // A bottom sheet, so the sky, the gate and the crowd read above it.
        (void)h;
        const Vec2 lo(16 * s, 22 * s), hi(static_cast<float>(w) - 16 * s, 272 * s);
        // Shadow, then the card.
        out.quads.push_back(Box(lo + Vec2(0, -6 * s), hi + Vec2(0, -6 * s), rgb(0x000000, 0.18f), rgb(0x000000, 0.18f), UiShape::RoundedRect, 26 * s));
        UiQuad card = Box(lo, hi, rgb(0xeef3ff, 0.96f), rgb(0xffffff, 0.97f), UiShape::RoundedRect, 26 * s);
        card.outlineWidth = 3 * s;
        card.outlineColor = rgb(0x2b3a67);
        out.quads.push_back(card);
        Text(out, "Sling Keep Toolkit", Vec2(lo.x + 26 * s, hi.y - 50 * s), 28 * s, rgb(0x2b3a67), true);
        Text(out, "크라우드 데모 · 캐릭터 500명", Vec2(lo.x + 26 * s, hi.y - 84 * s), 20 * s, rgb(0x5a6a90), false);
        // Coin counter: an icon beside a rolling number.
        const Vec2 coin(hi.x - 148 * s, hi.y - 52 * s);
        out.quads.push_back(Box(coin + Vec2(-6 * s, -20 * s), coin + Vec2(128 * s, 20 * s), rgb(0x2b3a67), rgb(0x3b4d85), UiShape::RoundedRect, 20 * s));
        UiQuad c = Box(coin + Vec2(-24 * s, -22 * s), coin + Vec2(20 * s, 22 * s), rgb(0xf0a81c), rgb(0xffd54a), UiShape::Circle);
        c.outlineWidth = 3 * s;
        c.outlineColor = rgb(0xb7780a);
        out.quads.push_back(c);
        const int64_t shown = director ? static_cast<int64_t>(director->shown) : 0;
        Text(out, text::GroupDigits(shown), Vec2(coin.x + 74 * s, coin.y - 9 * s), 24 * s, rgb(0xffffff), true, text::HAlign::Center);
        // Slider: label, track, fill, knob.
        const float sy = hi.y - 140 * s, sx0 = lo.x + 30 * s, sx1 = hi.x - 30 * s;
        Text(out, "Volume", Vec2(sx0, sy + 20 * s), 19 * s, rgb(0x2b3a67), true);
        Text(out, "음량", Vec2(sx0 + 84 * s, sy + 20 * s), 19 * s, rgb(0x5a6a90), false);
        out.quads.push_back(Box(Vec2(sx0, sy - 8 * s), Vec2(sx1, sy + 8 * s), rgb(0xc9d3ea), rgb(0xdbe3f5), UiShape::RoundedRect, 8 * s));
        const float kx = sx0 + (sx1 - sx0) * slider;
        out.quads.push_back(Box(Vec2(sx0, sy - 8 * s), Vec2(kx, sy + 8 * s), rgb(0x2f9e5b), rgb(0x4cd07d), UiShape::RoundedRect, 8 * s));
        UiQuad knob = Box(Vec2(kx - 17 * s, sy - 17 * s), Vec2(kx + 17 * s, sy + 17 * s), rgb(0xe9eefb), rgb(0xffffff), UiShape::Circle);
        knob.outlineWidth = 3 * s;
        knob.outlineColor = rgb(0x2f9e5b);
        out.quads.push_back(knob);
        // The main button: the accent colour over a darker bottom edge.
        const Vec2 blo(lo.x + 30 * s, lo.y + 22 * s), bhi(hi.x - 30 * s, lo.y + 80 * s);
        out.quads.push_back(Box(blo + Vec2(0, -6 * s), bhi + Vec2(0, -6 * s), rgb(0xc2571a), rgb(0xc2571a), UiShape::RoundedRect, 22 * s));
        out.quads.push_back(Box(blo, bhi, rgb(0xff8a2a), rgb(0xffb347), UiShape::RoundedRect, 22 * s));
        Text(out, "START  시작", Vec2((blo.x + bhi.x) * 0.5f, blo.y + 18 * s), 26 * s, rgb(0xffffff), true, text::HAlign::Center);
    }

private:
    text::TextLayout layout_;
};

}  // namespace

void BuildCrowdDemo(Runtime& runtime) {
    Scene& s = runtime.scene();
    RenderSystem* rs = RenderSystem::Current();

    GameObject* camObj = s.CreateObject("Main Camera");
    camObj->transform().SetPositionAndRotation(Vec3(0, 7.5f, -12.0f), Math::Euler(22, 0, 0));
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 56;
    cam->farClipPlane = 110;
    cam->skyTop = rgb(0x5aa8f0);
    cam->skyBottom = rgb(0xd9f1ff);

    GameObject* sun = s.CreateObject("Sun");
    sun->transform().SetRotation(Math::Euler(50, -35, 0));
    sun->AddComponent<Light>();

    // Water, the lane with its stone edge, and stripes across it.
    meshObject(s, "Water", Primitives::Plane(140, 160), MakeMaterial(ShaderKind::Lit, rgb(0x3fa7d6)), Vec3(0, -0.6f, 30));
    const float laneLen = kLaneEnd - kLaneStart, laneMid = (kLaneEnd + kLaneStart) / 2;
    meshObject(s, "LaneEdge", Primitives::Box(Vec3(kLaneWidth + 0.8f, 1.0f, laneLen + 0.8f)),
               MakeMaterial(ShaderKind::Lit, rgb(0xb9a98f)), Vec3(0, -0.52f, laneMid));
    meshObject(s, "Lane", Primitives::Box(Vec3(kLaneWidth, 0.2f, laneLen)),
               MakeMaterial(ShaderKind::Lit, rgb(0x7fcf5a)), Vec3(0, -0.1f, laneMid));
    auto stripe = MakeMaterial(ShaderKind::Lit, rgb(0x8fdb68));
    auto stripeMesh = Primitives::Box(Vec3(kLaneWidth, 0.02f, 2.0f));
    for (float z = kLaneStart + 2; z < kLaneEnd; z += 4)
        meshObject(s, "Stripe", stripeMesh, stripe, Vec3(0, 0.005f, z));

    // A glowing gate frame with its label.
    auto glow = MakeMaterial(ShaderKind::Unlit, rgb(0x7ef0ff));
    auto post = Primitives::RoundedBox(Vec3(0.35f, 3.0f, 0.35f), 0.1f, 1);
    meshObject(s, "GatePostL", post, glow, Vec3(-2.4f, 1.5f, 14));
    meshObject(s, "GatePostR", post, glow, Vec3(2.4f, 1.5f, 14));
    meshObject(s, "GateTop", Primitives::RoundedBox(Vec3(5.15f, 0.35f, 0.35f), 0.1f, 1), glow, Vec3(0, 3.0f, 14));
    auto pane = MakeMaterial(ShaderKind::Transparent, rgb(0x7ef0ff, 0.22f));
    GameObject* paneObj = meshObject(s, "GatePane", Primitives::Quad(4.5f, 2.8f), pane, Vec3(0, 1.5f, 14));
    (void)paneObj;
    GameObject* labelObj = s.CreateObject("GateLabel");
    auto* label = labelObj->AddComponent<TextMesh3D>();
    label->text = "x2";
    label->fontSize = 96;
    label->characterSize = 0.012f;
    label->color = rgb(0xffffff);
    label->sortingOrder = 5;

    // Crowd kinds: a swordsman, an archer, a shield bearer.
    CrowdManager& crowd = rs->crowd();
    crowd.SetCamera(cam);
    CrowdBake* kinds[3] = {
        crowd.RegisterKind(fighterKind("Swordsman", rgb(0xe2483d), rgb(0x5a3220), 0)),
        crowd.RegisterKind(fighterKind("Archer", rgb(0x3e8ee8), rgb(0xe0b040), 1)),
        crowd.RegisterKind(fighterKind("Guard", rgb(0xf2c230), rgb(0x2c2c3a), 2)),
    };
    auto* director = s.CreateObject("Director")->AddComponent<DemoDirector>();
    auto shadowMesh = Primitives::Disc(0.42f, 16);
    auto shadowMat = MakeMaterial(ShaderKind::Transparent, rgb(0x1a2a10, 0.45f));
    shadowMat->renderQueue = -10;
    uint32_t seed = 7;
    auto rnd = [&seed] { seed = seed * 1664525u + 1013904223u; return static_cast<float>(seed >> 8) / 16777216.0f; };
    for (int i = 0; i < 500; ++i) {
        GameObject* o = s.CreateObject("Walker");
        const float x = (rnd() - 0.5f) * (kLaneWidth - 1.2f);
        const float z = kWalkStart + rnd() * (kLaneEnd - 1.0f - kWalkStart);
        o->transform().SetPositionAndRotation(Vec3(x, 0, z), Math::Euler(0, 180 + (rnd() - 0.5f) * 20, 0));
        o->transform().SetLocalScale(Vec3(0.9f + 0.2f * rnd()));
        auto* cc = o->AddComponent<CrowdCharacter>();
        cc->Setup(kinds[i % 3]);
        const int walk = cc->GetAnimationIndex("Walk");
        const int idle = cc->GetAnimationIndex("Idle");
        const bool walking = i % 7 != 0;
        cc->PlayAnimation(walking ? walk : idle, rnd() * 0.7f);
        cc->speed = 0.9f + 0.3f * rnd();
        meshObject(s, "Shadow", shadowMesh, shadowMat, Vec3(0, 0.02f, 0), &o->transform());
        if (walking) {
            director->walkers.push_back(&o->transform());
            director->speeds.push_back(1.2f * cc->speed);
        }
    }

    // Sparks every second above the gate.
    GameObject* fx = s.CreateObject("Sparks");
    fx->transform().SetPosition(Vec3(0, 3.2f, 14));
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->main.duration = 1.0f;
    ps->main.loop = true;
    ps->main.startLifetime = 1.3f;
    ps->main.startSpeedMin = 3;
    ps->main.startSpeedMax = 6;
    ps->main.startSizeMin = 0.7f;
    ps->main.startSizeMax = 1.1f;
    ps->sizeOverLifetimeEnd = 0.35f;
    ps->main.gravityModifier = 0.6f;
    ps->main.startColor = rgb(0xffe066);
    ps->shapeAngle = 60;
    ps->bursts = {{0.5f, 40}};
    ps->colorOverLifetimeEnd = Vec4(1, 0.5f, 0.25f, 0.2f);
    ps->sortingOrder = 10;

    // The thrown ball and its trail.
    GameObject* ball = meshObject(s, "Ball", Primitives::Sphere(0.35f, 12, 8), MakeMaterial(ShaderKind::Lit, rgb(0x30303a)), Vec3(0, 1, 0));
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->time = 0.45f;
    trail->startWidth = 0.5f;
    trail->startColor = rgb(0xffffff, 0.85f);
    trail->endColor = rgb(0x9fe3ff, 0.0f);
    trail->sortingOrder = 8;

    // A launcher pad with its radial charge gauge.
    meshObject(s, "Pad", Primitives::Cylinder(1.1f, 0.3f, 16), MakeMaterial(ShaderKind::Lit, rgb(0x8d6e63)), Vec3(0, 0.1f, 1.5f));
    auto gaugeMat = MakeMaterial(ShaderKind::RadialGauge, rgb(0x4cd07d));
    gaugeMat->SetFloat("_Inner", 0.7f);
    gaugeMat->SetColor("_BackColor", rgb(0x000000, 0.3f));
    GameObject* g = meshObject(s, "Gauge", Primitives::Quad(2.0f, 2.0f), gaugeMat, Vec3(0, 0.3f, 1.5f));
    g->transform().SetRotation(Math::Euler(90, 0, 0));
    g->GetComponent<MeshRenderer>()->sortingOrder = 2;

    director->ball = &ball->transform();
    director->trail = trail;
    director->gauge = gaugeMat.get();
    director->label = &labelObj->transform();

    static DemoPanel panel;
    panel.director = director;
    rs->AddOverlay(&panel);
    Log::Info("demo crowd: 500 characters, instancing " +
              std::string(crowd.IsInstancingSupported() ? "on" : "off"));
}

}  // namespace sk
