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
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"
#include "engine/time/clock.h"

namespace sk {

namespace {

// Builds one scene in code and hands its moving parts to a single component. BuildCrowdDemo
// creates the camera, lane, gate, walkers, sparks and ball, fills DemoDirector's lists and
// pointers, then calls buildPanel to attach the controls. From then on DemoDirector::Update does
// the per-frame motion, while the slider and button only write pace and target for it to read. The
// lane constants here size the ground, the walkers' start area and their wrap-around, so they must
// stay consistent with the camera's range.
constexpr float kLaneStart = -4.0f, kLaneEnd = 100.0f, kLaneWidth = 10.0f;
// Walkers keep the near end of the lane free for the launcher pad.
constexpr float kWalkStart = 5.0f;

// Takes 0xRRGGBB and a separate alpha; bits above the low 24 are masked off. For example 0xff8a2a
// gives 255/255 = 1.0, 138/255 = 0.54 and 42/255 = 0.16.
Vec4 rgb(int hex, float a = 1.0f) {
    return Vec4(static_cast<float>((hex >> 16) & 255) / 255.0f, static_cast<float>((hex >> 8) & 255) / 255.0f,
                static_cast<float>(hex & 255) / 255.0f, a);
}

// Read right to left: scale first, then rotation, then translation, so p is not affected by the
// scale or the turn.
Mat4 at(const Vec3& p, const Vec3& euler = Vec3(0), const Vec3& scale = Vec3(1)) {
    return glm::translate(Mat4(1), p) * glm::mat4_cast(Math::Euler(euler)) * glm::scale(Mat4(1), scale);
}

GameObject* meshObject(Scene& s, const std::string& name, MeshPtr mesh, MaterialPtr mat,
                       const Vec3& pos, Transform* parent = nullptr) {
    // The position is local, so without a parent it is a world position and with one it is an
    // offset that follows the parent's movement and scale.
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
    // These values index both d.bones and the pose array in the clips, so their order must match
    // the bone list below. Inserting a bone in only one of them would make the clips turn the
    // wrong limb.
    enum { Root, Body, Head, ArmL, ArmR, LegL, LegR };
    // Each entry has a parent index and an offset from that parent. The head joint therefore sits
    // at 0.55 + 0.42 = 0.97 above the root, and the hips at 0.42.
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
    // The two arm bones already sit on opposite sides, so the same offsets serve both. The pieces
    // hang below the joint, which makes a bone rotation swing the arm from the shoulder.
    for (int arm : {ArmL, ArmR}) {
        part(Primitives::Capsule(0.08f, 0.42f, 6, 2), arm, at(Vec3(0, -0.15f, 0)), shirt);
        part(Primitives::Sphere(0.085f, 6, 4), arm, at(Vec3(0, -0.36f, 0)), skin);
    }
    // The shoe is centred 0.37 below the hip at 0.42 and is 0.1 high, so its sole lands at 0.42 -
    // 0.37 - 0.05 = 0, level with the ground when the character stands at y = 0.
    for (int leg : {LegL, LegR}) {
        part(Primitives::Capsule(0.09f, 0.36f, 6, 2), leg, at(Vec3(0, -0.17f, 0)), pants);
        part(Primitives::RoundedBox(Vec3(0.16f, 0.1f, 0.24f), 0.04f, 1), leg, at(Vec3(0, -0.37f, 0.03f)), shoe);
    }
    // Props hang on an arm bone, so they move with that arm in the clips. The 80 degree tilt lays
    // the blade almost flat, pointing forward from the hand. Any prop value other than 0 or 1 gets
    // the shield.
    if (prop == 0) {  // a sword
        part(Primitives::Box(Vec3(0.07f, 0.55f, 0.03f)), ArmR, at(Vec3(0, -0.42f, 0.3f), Vec3(80, 0, 0)), rgb(0xdfe6ee));
        part(Primitives::Box(Vec3(0.2f, 0.05f, 0.06f)), ArmR, at(Vec3(0, -0.38f, 0.08f), Vec3(80, 0, 0)), rgb(0xc9962e));
    } else if (prop == 1) {  // a bow
        part(Primitives::Cylinder(0.025f, 0.8f, 5), ArmL, at(Vec3(0, -0.36f, 0.08f)), rgb(0x8a5a2b));
    } else {  // a shield
        part(Primitives::Cylinder(0.2f, 0.06f, 8), ArmL, at(Vec3(-0.08f, -0.22f, 0), Vec3(0, 0, 90)), rgb(0xc9962e));
    }
    // One full sine cycle takes len seconds, so the value at t = len equals the value at t = 0 and
    // a looping clip has no jump. With amp 35 and phase 0 the peak of 35 comes at a quarter of
    // len.
    auto swing = [](float t, float len, float amp, float phase) {
        return amp * std::sin((t / len) * 6.2831853f + phase);
    };
    // Half a cycle (3.14159) separates the legs, and each arm shares its phase with the opposite
    // leg. At t = 0.175 the left leg and right arm are at +35 and +40, the others at -35 and -40.
    // The constant l must equal the 0.7 clip length. The absolute sine lifts the body twice per
    // cycle, once per step; the += expects p to arrive in its rest pose, or the lift would add up.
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
    // The arms get mirrored angles, so both open and close together between 6 and 14 degrees from
    // the body.
    d.clips.push_back({"Idle", 1.6f, true, [=](float t, std::vector<CrowdBonePose>& p) {
        p[Body].position.y += 0.02f * std::sin((t / 1.6f) * 6.2831853f);
        p[ArmL].rotation = Math::Euler(0, 0, -10 + swing(t, 1.6f, 4, 0));
        p[ArmR].rotation = Math::Euler(0, 0, 10 - swing(t, 1.6f, 4, 0));
    }});
    // k rises from 0 to 1 at 0.3 s and falls back to about 0 at 0.6 s, so the arm goes up to -150
    // degrees and returns. The clamp on t keeps the pose at rest if the clip is sampled past its
    // end.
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
    // walkers, speeds and scales are parallel: index i in all three describes the same character,
    // so entries must be added together.
    std::vector<Transform*> walkers;
    std::vector<float> speeds;
    std::vector<float> scales;
    // Update uses ball, gauge and label without a null test, so they must be set before the first
    // frame. trail and coins may stay null.
    Transform* ball = nullptr;
    TrailRenderer* trail = nullptr;
    Material* gauge = nullptr;
    Transform* label = nullptr;
    ui::Text* coins = nullptr;
    // target is the amount to reach and shown is what the counter displays on the way there. Code
    // that adds coins changes only target.
    double shown = 0, target = 1250;
    float pace = 1;

    void Update() override {
        const float dt = Time::deltaTime();
        const float t = static_cast<float>(Time::time());
        for (size_t i = 0; i < walkers.size(); ++i) {
            Vec3 p = walkers[i]->localPosition();
            // Walkers move towards smaller z, that is, towards the camera. pace scales the
            // distance covered but not the animation rate.
            p.z -= speeds[i] * pace * dt;
            // Adding the span of 94 instead of setting the far position keeps the overshoot, so
            // the spacing between walkers survives the wrap: 4.98 becomes 98.98.
            if (p.z < kWalkStart) p.z += (kLaneEnd - 1.0f - kWalkStart);
            walkers[i]->SetLocalPosition(p);
            // Shrink away over the last metre instead of vanishing (and far away the fog hides
            // the return).
            walkers[i]->SetLocalScale(Vec3(scales[i] * Math::Clamp01((p.z - kWalkStart) / 1.0f)));
        }
        // The ball flies a 2-second arc up the lane, then starts again with a fresh trail.
        const float phase = std::fmod(t, 2.0f) / 2.0f;
        // The trail is emptied during the first 0.1 s of each flight, as otherwise the jump from z
        // = 16 back to 1.5 would be drawn as a long streak.
        if (phase < 0.05f && trail) trail->Clear();
        const float z = Math::Lerp(1.5f, 16.0f, phase);
        // 4 * phase * (1 - phase) is 0 at both ends and 1 in the middle, so the ball leaves at
        // 0.8, peaks at 5.3 and comes down to 0.8.
        const float y = 0.8f + 4.5f * 4 * phase * (1 - phase);
        ball->SetLocalPosition(Vec3(1.5f * std::sin(phase * 3.14159f), y, z));
        // The arc grows by 120 degrees a second, so it fills in 3 seconds and starts over.
        gauge->SetFloat("_Arc1", std::fmod(t * 120.0f, 360.0f));
        label->SetLocalPosition(Vec3(0, 4.1f + 0.15f * std::sin(t * 3), 14));
        // True only on the frame that has just passed a multiple of 2.5 s. With dt = 0.016, t =
        // 2.51 gives 0.01 and fires; the next frame gives 0.026 and does not.
        if (std::fmod(t, 2.5f) < dt) target += 1234 + std::fmod(t * 97, 700);
        // Closes a share of the remaining gap per frame, so the number runs fast and then settles.
        // The cap at 1 makes a frame longer than 0.25 s land on target instead of passing it.
        shown += (target - shown) * std::min(1.0, dt * 4.0);
        // Rounding is for display only; shown keeps its fraction so that small steps near the
        // target are not lost.
        if (coins) coins->SetNumber(static_cast<int64_t>(std::round(shown)));
    }
};

// The UI panel: a bottom sheet on a 1080x1920 design canvas with a title in English and
// Korean, a coin counter with a rolling number, a slider for the crowd's pace and the main
// button (which adds coins, so the number rolls).
ui::Text* label(Scene& s, Transform* parent, const std::string& text, float size, Vec4 color, bool bold,
                ui::TextAnchor align, Vec2 anchor, Vec2 pos, Vec2 box) {
    // pos is an offset from the anchor point with y upwards. With anchor (0, 1), the parent's top
    // left corner, a y of -70 therefore moves the text down.
    auto* t = ui::CreateWith<ui::Text>(s, "Label", parent, box);
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    t->alignment = align;
    t->wrap = false;
    auto* rt = t->gameObject().GetComponent<ui::RectTransform>();
    rt->SetAnchor(anchor);
    rt->SetAnchoredPosition(pos);
    return t;
}

ui::Image* shape(Scene& s, Transform* parent, const std::string& name, Vec2 size, Vec4 bottom, Vec4 top,
                 ui::ImageShape kind, float radius = 0) {
    auto* img = ui::CreateWith<ui::Image>(s, name, parent, size);
    img->shape = kind;
    img->cornerRadius = radius;
    img->color = bottom;
    // Passing the same colour twice gives a flat fill, as the gradient is switched on only when
    // the two differ.
    img->gradient = bottom != top;
    img->gradientTop = top;
    return img;
}

// Links the widgets to the director both ways: the coin label is stored in it, and the slider and
// button callbacks keep its bare pointer. The director must therefore outlive those widgets.
void buildPanel(Scene& s, DemoDirector* director) {
    using namespace ui;
    Canvas* canvas = CreateCanvas(s, "DemoCanvas");
    Transform* root = &canvas->transform();
    const Vec4 ink = rgb(0x2b3a67), soft = rgb(0x5a6a90);

    Image* sheet = shape(s, root, "Sheet", Vec2(0), rgb(0xeef3ff, 0.96f), rgb(0xffffff, 0.97f), ImageShape::RoundedRect, 52);
    sheet->outlineWidth = 6;
    sheet->outlineColor = ink;
    sheet->edgeHeight = 12;
    sheet->edgeColor = rgb(0x000000, 0.18f);
    auto* srt = sheet->gameObject().GetComponent<RectTransform>();
    srt->anchorMin = Vec2(0, 0);
    srt->anchorMax = Vec2(1, 0);
    srt->pivot = Vec2(0.5f, 0);
    // The anchors span the parent's full width, so the x value is a difference from it: -64 leaves
    // 32 on either side, or 1016 on a 1080 wide canvas. The vertical anchors coincide, so 500 is
    // the plain height.
    srt->sizeDelta = Vec2(-64, 500);
    srt->SetAnchoredPosition(Vec2(0, 44));
    Transform* sheetT = &sheet->transform();

    label(s, sheetT, "Sling Keep Toolkit", 58, ink, true, TextAnchor::MiddleLeft, Vec2(0, 1), Vec2(52, -70), Vec2(640, 80));
    label(s, sheetT, "크라우드 데모 · 캐릭터 500명", 40, soft, false, TextAnchor::MiddleLeft, Vec2(0, 1), Vec2(52, -140), Vec2(700, 60));

    // Coin counter: a pill with the coin icon and the rolling number.
    Image* pill = shape(s, sheetT, "CoinPill", Vec2(290, 80), ink, rgb(0x3b4d85), ImageShape::RoundedRect, 40);
    auto* prt = pill->gameObject().GetComponent<RectTransform>();
    prt->SetAnchor(Vec2(1, 1));
    prt->SetAnchoredPosition(Vec2(-40, -40));
    // The icon is 96 high on an 80 high pill and is pushed 14 to the left, so it overhangs the
    // pill's edge on purpose; the number is moved 30 to the right to leave it room.
    Image* coin = ui::CreateWith<Image>(s, "Coin", &pill->transform(), Vec2(96, 96));
    coin->icon = Icon::Coin;
    auto* crt = coin->gameObject().GetComponent<RectTransform>();
    crt->SetAnchor(Vec2(0, 0.5f));
    crt->SetAnchoredPosition(Vec2(-14, 0));
    director->coins = label(s, &pill->transform(), "0", 48, rgb(0xffffff), true, TextAnchor::MiddleCenter,
                            Vec2(0.5f, 0.5f), Vec2(30, 0), Vec2(220, 70));

    // The pace slider.
    label(s, sheetT, "Pace", 38, ink, true, TextAnchor::MiddleLeft, Vec2(0, 1), Vec2(60, -222), Vec2(150, 50));
    label(s, sheetT, "속도", 38, soft, false, TextAnchor::MiddleLeft, Vec2(0, 1), Vec2(200, -222), Vec2(150, 50));
    Image* track = shape(s, sheetT, "Track", Vec2(0, 32), rgb(0xc9d3ea), rgb(0xdbe3f5), ImageShape::RoundedRect, 16);
    auto* trt = track->gameObject().GetComponent<RectTransform>();
    trt->anchorMin = Vec2(0, 1);
    trt->anchorMax = Vec2(1, 1);
    trt->pivot = Vec2(0.5f, 0.5f);
    // Stretched like the sheet: 1016 - 120 leaves a track 896 wide. This replaces the zero width
    // passed to shape.
    trt->sizeDelta = Vec2(-120, 32);
    trt->SetAnchoredPosition(Vec2(0, -282));
    auto* slider = track->gameObject().AddComponent<Slider>();
    Image* fill = shape(s, &track->transform(), "Fill", Vec2(0), rgb(0x2f9e5b), rgb(0x4cd07d), ImageShape::RoundedRect, 16);
    auto* frt = fill->gameObject().GetComponent<RectTransform>();
    frt->anchorMin = Vec2(0, 0);
    frt->anchorMax = Vec2(0.5f, 1);
    frt->sizeDelta = Vec2(0);
    Image* knob = shape(s, &track->transform(), "Knob", Vec2(70, 70), rgb(0xe9eefb), rgb(0xffffff), ImageShape::Circle);
    knob->outlineWidth = 6;
    knob->outlineColor = rgb(0x2f9e5b);
    slider->fillRect = frt;
    slider->handleRect = knob->gameObject().GetComponent<RectTransform>();
    slider->minValue = 0.3f;
    slider->maxValue = 2.0f;
    // The range is set first so that 1.0 falls within it, at 0.7 / 1.7, about 41% of the track. No
    // notification is needed because the director's pace already starts at 1.
    slider->SetValueWithoutNotify(1.0f);
    slider->onValueChanged.AddListener([director](float v) { director->pace = v; });

    // The main button: the accent colour over a darker bottom edge.
    Image* button = shape(s, sheetT, "StartButton", Vec2(0, 116), rgb(0xff8a2a), rgb(0xffb347), ImageShape::RoundedRect, 44);
    button->edgeHeight = 12;
    button->edgeColor = rgb(0xc2571a);
    auto* brt = button->gameObject().GetComponent<RectTransform>();
    brt->anchorMin = Vec2(0, 0);
    brt->anchorMax = Vec2(1, 0);
    brt->pivot = Vec2(0.5f, 0);
    brt->sizeDelta = Vec2(-120, 116);
    brt->SetAnchoredPosition(Vec2(0, 52));
    auto* b = button->gameObject().AddComponent<Button>();
    // Only the goal moves; Update then rolls the displayed number up to it.
    b->onClick.AddListener([director] { director->target += 500; });
    label(s, &button->transform(), "START  시작", 54, rgb(0xffffff), true, TextAnchor::MiddleCenter, Vec2(0.5f, 0.5f),
          Vec2(0, 0), Vec2(600, 90));
}

}  // namespace

// Needs a current RenderSystem before it is called, as rs is used below without a test.
void BuildCrowdDemo(Runtime& runtime) {
    Scene& s = runtime.scene();
    RenderSystem* rs = RenderSystem::Current();

    GameObject* camObj = s.CreateObject("Main Camera");
    // Pitched 22 degrees down from a height of 7.5, the centre of the view meets the ground about
    // 18.6 ahead, near z = 6.6, just beyond where walkers shrink away.
    camObj->transform().SetPositionAndRotation(Vec3(0, 7.5f, -12.0f), Math::Euler(22, 0, 0));
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 56;
    // The lane's far end at z = 100 lies about 106.7 deep along the tilted view, so it just fits.
    // A longer lane needs a larger value here.
    cam->farClipPlane = 110;
    cam->skyTop = rgb(0x5aa8f0);
    cam->skyBottom = rgb(0xd9f1ff);

    GameObject* sun = s.CreateObject("Sun");
    sun->transform().SetRotation(Math::Euler(50, -35, 0));
    sun->AddComponent<Light>();

    // Water, the lane with its stone edge, and stripes across it.
    meshObject(s, "Water", Primitives::Plane(140, 160), MakeMaterial(ShaderKind::Lit, rgb(0x3fa7d6)), Vec3(0, -0.6f, 30));
    const float laneLen = kLaneEnd - kLaneStart, laneMid = (kLaneEnd + kLaneStart) / 2;
    // The top of this box is at -0.02, slightly below the lane's top at 0, so the two do not fight
    // for the same depth. It shows 0.4 beyond the lane on each side.
    meshObject(s, "LaneEdge", Primitives::Box(Vec3(kLaneWidth + 0.8f, 1.0f, laneLen + 0.8f)),
               MakeMaterial(ShaderKind::Lit, rgb(0xb9a98f)), Vec3(0, -0.52f, laneMid));
    meshObject(s, "Lane", Primitives::Box(Vec3(kLaneWidth, 0.2f, laneLen)),
               MakeMaterial(ShaderKind::Lit, rgb(0x7fcf5a)), Vec3(0, -0.1f, laneMid));
    auto stripe = MakeMaterial(ShaderKind::Lit, rgb(0x8fdb68));
    auto stripeMesh = Primitives::Box(Vec3(kLaneWidth, 0.02f, 2.0f));
    // Stripes are 2 deep and 4 apart, from z = -2 to 98, and share one mesh and one material.
    // Their tops stand at 0.015, just proud of the lane.
    for (float z = kLaneStart + 2; z < kLaneEnd; z += 4)
        meshObject(s, "Stripe", stripeMesh, stripe, Vec3(0, 0.005f, z));

    // A glowing gate frame with its label.
    auto glow = MakeMaterial(ShaderKind::Unlit, rgb(0x7ef0ff));
    auto post = Primitives::RoundedBox(Vec3(0.35f, 3.0f, 0.35f), 0.1f, 1);
    meshObject(s, "GatePostL", post, glow, Vec3(-2.4f, 1.5f, 14));
    meshObject(s, "GatePostR", post, glow, Vec3(2.4f, 1.5f, 14));
    // The width is the 4.8 between the post centres plus one post thickness of 0.35, so the bar
    // ends flush with the outer faces.
    meshObject(s, "GateTop", Primitives::RoundedBox(Vec3(5.15f, 0.35f, 0.35f), 0.1f, 1), glow, Vec3(0, 3.0f, 14));
    auto pane = MakeMaterial(ShaderKind::Transparent, rgb(0x7ef0ff, 0.22f));
    GameObject* paneObj = meshObject(s, "GatePane", Primitives::Quad(4.5f, 2.8f), pane, Vec3(0, 1.5f, 14));
    (void)paneObj;
    // No position is set here because DemoDirector writes it every frame, including the z = 14
    // that keeps it over the gate.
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
    // Three kinds are registered once and shared; walkers take them in turn by i % 3.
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
    // A linear congruential generator whose unsigned overflow is intended. The upper 24 bits are
    // divided by 2^24, which a float holds exactly, so the result is at least 0 and below 1. The
    // fixed seed gives the same crowd on every run, and an extra call in the loop shifts all later
    // values.
    auto rnd = [&seed] { seed = seed * 1664525u + 1013904223u; return static_cast<float>(seed >> 8) / 16777216.0f; };
    for (int i = 0; i < 500; ++i) {
        GameObject* o = s.CreateObject("Walker");
        // Spreads x over 4.4 to either side, leaving 0.6 free at the lane's edges.
        const float x = (rnd() - 0.5f) * (kLaneWidth - 1.2f);
        const float z = kWalkStart + rnd() * (kLaneEnd - 1.0f - kWalkStart);
        // A half turn faces them down the lane towards the camera, with up to 10 degrees of
        // variation. The turn is only for looks: Update moves them straight along z.
        o->transform().SetPositionAndRotation(Vec3(x, 0, z), Math::Euler(0, 180 + (rnd() - 0.5f) * 20, 0));
        const float scale = 0.9f + 0.2f * rnd();
        o->transform().SetLocalScale(Vec3(scale));
        auto* cc = o->AddComponent<CrowdCharacter>();
        cc->Setup(kinds[i % 3]);
        const int walk = cc->GetAnimationIndex("Walk");
        const int idle = cc->GetAnimationIndex("Idle");
        // Indices 0, 7, 14 and so on stand idle, 72 of the 500. They are not given to the
        // director, so they stay where they are placed.
        const bool walking = i % 7 != 0;
        // The random start time spreads walkers over the 0.7 s walk cycle, so they do not march in
        // step.
        cc->PlayAnimation(walking ? walk : idle, rnd() * 0.7f);
        cc->speed = 0.9f + 0.3f * rnd();
        // As a child, the shadow follows its walker and shrinks with it. Even at the smallest
        // starting scale it lies at 0.018, above the stripes' 0.015.
        meshObject(s, "Shadow", shadowMesh, shadowMat, Vec3(0, 0.02f, 0), &o->transform());
        if (walking) {
            director->walkers.push_back(&o->transform());
            // Ground speed is tied to the animation speed, so a character that steps faster also
            // travels faster, from 1.08 to 1.44 at pace 1.
            director->speeds.push_back(1.2f * cc->speed);
            // Update overwrites the local scale each frame, so the original size has to be kept
            // here.
            director->scales.push_back(scale);
        }
    }

    // Sparks every second from the launcher pad.
    GameObject* fx = s.CreateObject("Sparks");
    fx->transform().SetPosition(Vec3(0, 0.4f, 1.5f));
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->main.duration = 1.0f;
    ps->main.loop = true;
    ps->main.startLifetime = 1.3f;
    ps->main.startSpeedMin = 3.5f;
    ps->main.startSpeedMax = 6;
    ps->main.startSizeMin = 0.14f;
    ps->main.startSizeMax = 0.3f;
    ps->sizeOverLifetimeEnd = 0.35f;
    ps->main.gravityModifier = 0.9f;
    ps->main.startColor = rgb(0xffe45c);
    ps->shapeAngle = 40;
    ps->shapeRadius = 0.8f;
    // The burst of 70 comes 0.7 s into each 1 s loop. Sparks live 1.3 s, so the last 0.3 s of one
    // burst overlaps the next.
    ps->bursts = {{0.7f, 70}};
    ps->colorOverLifetimeEnd = Vec4(1, 0.55f, 0.15f, 0.1f);
    ps->sortingOrder = 10;

    // The thrown ball and its trail.
    GameObject* ball = meshObject(s, "Ball", Primitives::Sphere(0.35f, 12, 8), MakeMaterial(ShaderKind::Lit, rgb(0x30303a)), Vec3(0, 1, 0));
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->time = 0.6f;
    trail->startWidth = 0.8f;
    trail->startColor = rgb(0xfff6c0, 1.0f);
    trail->endColor = rgb(0xffb347, 0.0f);
    trail->sortingOrder = 8;

    // A launcher pad with its radial charge gauge.
    meshObject(s, "Pad", Primitives::Cylinder(1.1f, 0.3f, 16), MakeMaterial(ShaderKind::Lit, rgb(0x8d6e63)), Vec3(0, 0.1f, 1.5f));
    auto gaugeMat = MakeMaterial(ShaderKind::RadialGauge, rgb(0x4cd07d));
    gaugeMat->SetFloat("_Inner", 0.7f);
    gaugeMat->SetColor("_BackColor", rgb(0x000000, 0.3f));
    // The pad's top is at 0.1 + 0.15 = 0.25, so the gauge floats 0.05 above it. The quad is built
    // upright and is turned 90 degrees below to lie flat.
    GameObject* g = meshObject(s, "Gauge", Primitives::Quad(2.0f, 2.0f), gaugeMat, Vec3(0, 0.3f, 1.5f));
    g->transform().SetRotation(Math::Euler(90, 0, 0));
    g->GetComponent<MeshRenderer>()->sortingOrder = 2;

    director->ball = &ball->transform();
    director->trail = trail;
    // A bare pointer: the director does not keep the material alive, so it depends on the gauge's
    // renderer still holding it.
    director->gauge = gaugeMat.get();
    director->label = &labelObj->transform();

    rs->AddOverlay(ui::UiSystem::Install(runtime));
    buildPanel(s, director);
    Log::Info("demo crowd: 500 characters, instancing " +
              std::string(crowd.IsInstancingSupported() ? "on" : "off"));
}

}  // namespace sk
