#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "engine/base/texture_registry.h"
#include "render_fixture.h"

namespace sk::test {
namespace {

class DrawingTest : public RenderFixture {
protected:
    RenderStats Frame() {
        Step();
        return render_->lastFrameStats();
    }
};

TEST_F(DrawingTest, RenderersSharingAMeshAndShaderGoOutAsOneInstancedDraw) {
    AddCamera(Vec3(0, 5, -20), Vec3(10, 0, 0));
    auto box = Primitives::Box();
    auto red = MakeMaterial(ShaderKind::Lit, Vec4(1, 0, 0, 1));
    auto blue = MakeMaterial(ShaderKind::Lit, Vec4(0, 0, 1, 1));
    for (int i = 0; i < 10; ++i) AddMesh(box, i % 2 ? red : blue, Vec3(i - 5, 0, 0));
    // Colours differ per instance, so both materials share the draw.
    RenderStats s = Frame();
    EXPECT_EQ(s.drawCalls, 1);
    EXPECT_EQ(s.instances, 10);
    EXPECT_EQ(s.triangles, 10 * box->triangleCount());
    // Another mesh or another shader is another draw.
    AddMesh(Primitives::Sphere(), red, Vec3(0, 1, 0));
    AddMesh(box, MakeMaterial(ShaderKind::Unlit), Vec3(0, 2, 0));
    EXPECT_EQ(Frame().drawCalls, 3);
    // Out of view is not drawn.
    AddMesh(box, red, Vec3(0, 0, -100));
    EXPECT_EQ(Frame().instances, 12);
}

// Batches go by geometry, not by mesh object: two builders' equal cones are one draw, while a
// mesh that differs in any stream (or is edited later) is a draw of its own.
TEST_F(DrawingTest, MeshesAlikeInGeometryShareADrawAndAnyDifferenceSplitsIt) {
    AddCamera(Vec3(0, 5, -20), Vec3(10, 0, 0));
    auto mat = MakeMaterial(ShaderKind::Lit);
    auto recoloured = [] {
        MeshPtr m = Primitives::Cone();
        m->colors.assign(m->positions.size(), Vec4(1, 0, 0, 1));
        return m;
    };
    struct Case { const char* what; std::function<MeshPtr()> other; int draws; };
    const Case cases[] = {
        {"built alike", [] { return Primitives::Cone(); }, 1},
        {"another size", [] { return Primitives::Cone(0.6f); }, 2},
        {"other vertex colours", recoloured, 2},
        {"fewer triangles drawn", [] { MeshPtr m = Primitives::Cone(); m->indices.resize(m->indices.size() - 3); return m; }, 2},
    };
    for (const Case& c : cases) {
        MeshRenderer* a = AddMesh(Primitives::Cone(), mat, Vec3(-1, 0, 0));
        MeshRenderer* b = AddMesh(c.other(), mat, Vec3(1, 0, 0));
        EXPECT_EQ(Frame().drawCalls, c.draws) << c.what;
        if (c.draws == 1) {
            // Edited in place (and its version bumped), it is no longer alike.
            MeshPtr m = b->GetComponent<MeshFilter>()->mesh;
            m->positions[0].y += 0.1f;
            ++m->version;
            EXPECT_EQ(Frame().drawCalls, 2) << c.what << ", then edited";
        }
        scene().DestroyImmediate(&a->gameObject());
        scene().DestroyImmediate(&b->gameObject());
    }
}

TEST_F(DrawingTest, HiddenDisabledAndMaskedRenderersAreNotDrawn) {
    Camera* cam = AddCamera();
    auto box = Primitives::Box();
    auto mat = MakeMaterial(ShaderKind::Lit);
    MeshRenderer* a = AddMesh(box, mat, Vec3(0));
    MeshRenderer* b = AddMesh(box, mat, Vec3(1, 0, 0));
    MeshRenderer* c = AddMesh(box, mat, Vec3(2, 0, 0));
    EXPECT_EQ(Frame().instances, 3);
    a->visible = false;
    b->SetEnabled(false);
    c->gameObject().layer = 7;
    cam->cullingMask = ~(1u << 7);
    EXPECT_EQ(Frame().instances, 0);
    a->visible = true;
    b->SetEnabled(true);
    EXPECT_EQ(Frame().instances, 2);
    scene().Destroy(&a->gameObject());
    Step();
    EXPECT_EQ(Frame().instances, 1);
}

TEST_F(DrawingTest, WithoutInstancingEveryRendererIsItsOwnDraw) {
    render_->crowd().ForceInstancingOff(true);
    AddCamera(Vec3(0, 5, -20), Vec3(10, 0, 0));
    auto box = Primitives::Box();
    auto mat = MakeMaterial(ShaderKind::Lit);
    for (int i = 0; i < 6; ++i) AddMesh(box, mat, Vec3(i - 3, 0, 0));
    const RenderStats s = Frame();
    EXPECT_EQ(s.drawCalls, 6);
    EXPECT_EQ(s.instances, 6);
}

// Copies of one mesh and blended material (blob shadows) are one draw over the visible ones,
// whatever renderers lie between them in distance; on a device without instancing, one each.
TEST_F(DrawingTest, InstancedCopiesOfOneLookAreOneDrawOverTheVisibleOnes) {
    AddCamera(Vec3(0, 5, -20), Vec3(10, 0, 0));
    auto disc = Primitives::Disc(0.5f, 12);
    auto shade = MakeMaterial(ShaderKind::Transparent, Vec4(0, 0, 0, 0.3f));
    shade->renderQueue = -1000;
    std::vector<InstancedMesh*> copies;
    for (int i = 0; i < 6; ++i) {
        GameObject* o = scene().CreateObject("Shadow");
        o->transform().SetPosition(Vec3(static_cast<float>(i) - 3, 0, static_cast<float>(i)));
        auto* c = o->AddComponent<InstancedMesh>();
        c->Set(disc, shade);
        copies.push_back(c);
    }
    AddMesh(Primitives::Box(), MakeMaterial(ShaderKind::Transparent), Vec3(0, 0, 2.5f));
    RenderStats s = Frame();
    EXPECT_EQ(s.drawCalls, 2);
    EXPECT_EQ(s.instances, 6 + 1);
    // Hidden, inactive, out of view and leaving the set: not drawn.
    copies[0]->visible = false;
    copies[1]->gameObject().SetActive(false);
    copies[2]->transform().SetPosition(Vec3(0, 0, -100));
    copies[3]->Set(Primitives::Sphere(), shade);  // another mesh: a set and a draw of its own
    s = Frame();
    EXPECT_EQ(s.drawCalls, 3);
    EXPECT_EQ(s.instances, 2 + 1 + 1);
    copies[1]->gameObject().SetActive(true);
    EXPECT_EQ(Frame().instances, 3 + 1 + 1);
    scene().Destroy(&copies[4]->gameObject());
    Step();
    EXPECT_EQ(Frame().instances, 2 + 1 + 1);
    render_->crowd().ForceInstancingOff(true);
    s = Frame();
    EXPECT_EQ(s.drawCalls, 2 + 1 + 1);
    EXPECT_EQ(s.instances, 2 + 1 + 1);
}

TEST_F(DrawingTest, SkyClearIsOneDrawPerCamera) {
    Camera* cam = AddCamera();
    cam->clearFlags = ClearMode::Sky;
    EXPECT_EQ(Frame().drawCalls, 1);
    cam->clearFlags = ClearMode::SolidColor;
    EXPECT_EQ(Frame().drawCalls, 0);
}

TEST_F(DrawingTest, ParticleBurstsLiveTheirLifetimeAndRepeatWhenLooping) {
    AddCamera();
    auto* ps = scene().CreateObject("Fx")->AddComponent<ParticleSystem>();
    ps->main.duration = 1.0f;
    ps->main.loop = true;
    ps->main.startLifetime = 0.5f;
    ps->bursts = {{0.0f, 12}, {0.25f, 3}};
    Step();
    EXPECT_EQ(ps->particleCount(), 12);
    // One instanced draw for the whole system.
    EXPECT_EQ(render_->lastFrameStats().drawCalls, 1);
    EXPECT_EQ(render_->lastFrameStats().instances, 12);
    Advance(0.3);
    EXPECT_EQ(ps->particleCount(), 15);
    Advance(0.3);   // t = 0.62: the first burst has died, the second lives on
    EXPECT_EQ(ps->particleCount(), 3);
    Advance(0.4);   // t = 1.02: the loop bursts again
    EXPECT_EQ(ps->particleCount(), 12);
    ps->Stop();
    Advance(0.6);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive());
}

TEST_F(DrawingTest, ParticleSystemsOfOneLookShareOneDrawWhateverLiesBetweenThem) {
    AddCamera();
    // Three puffs of one look at different distances with a sprite among them, and one puff of
    // another texture: two particle draws and the sprite's, every particle drawn once.
    auto puff = [&](float z, uint32_t texture) {
        GameObject* o = scene().CreateObject("Puff");
        o->transform().SetPosition(Vec3(0, 0, z));
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->main.startLifetime = 1;
        ps->bursts = {{0.0f, 5}};
        ps->texture = texture;
        return ps;
    };
    puff(2, 0);
    puff(6, 0);
    puff(10, 0);
    puff(4, 7);
    scene().CreateObject("Mark")->AddComponent<SpriteRenderer>()->transform().SetPosition(Vec3(0, 0, 5));
    Step();
    EXPECT_EQ(render_->lastFrameStats().drawCalls, 3);
    EXPECT_EQ(render_->lastFrameStats().instances, 4 * 5 + 1);
}

// A replayed effect draws over the last play (a higher sorting order). Systems of one look at
// neighbouring sorting orders share a draw while nothing else sorts between them; a sprite
// between them keeps its place, so they stay apart.
TEST_F(DrawingTest, ParticleLooksShareADrawAcrossSortingOrdersOnlyWithNothingBetween) {
    AddCamera();
    struct Case { const char* what; int spriteOrder; int draws; };
    const Case cases[] = {
        {"nothing between", -1, 1},
        {"a sprite below both", 0, 2},
        {"a sprite between", 150, 3},
    };
    for (const Case& c : cases) {
        std::vector<GameObject*> made;
        for (int order : {100, 200}) {
            GameObject* o = scene().CreateObject("Puff");
            auto* ps = o->AddComponent<ParticleSystem>();
            ps->main.startLifetime = 1;
            ps->bursts = {{0.0f, 5}};
            ps->sortingOrder = order;
            made.push_back(o);
        }
        if (c.spriteOrder >= 0) {
            GameObject* o = scene().CreateObject("Mark");
            o->AddComponent<SpriteRenderer>()->sortingOrder = c.spriteOrder;
            made.push_back(o);
        }
        Step();
        EXPECT_EQ(render_->lastFrameStats().drawCalls, c.draws) << c.what;
        EXPECT_EQ(render_->lastFrameStats().instances, 2 * 5 + (c.spriteOrder >= 0 ? 1 : 0)) << c.what;
        for (GameObject* o : made) scene().DestroyImmediate(o);
    }
}

TEST_F(DrawingTest, ParticlesEmitOverTimeAndFallWithGravity) {
    auto* ps = scene().CreateObject("Fx")->AddComponent<ParticleSystem>();
    ps->main.duration = 5;
    ps->main.startLifetime = 10;
    ps->main.gravityModifier = 1;
    ps->main.startSpeedMin = ps->main.startSpeedMax = 0;
    ps->rateOverTime = 30;
    Advance(1.0);
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    for (const auto& p : ps->particles()) EXPECT_LT(p.velocity.y, 0.0f);
}

TEST_F(DrawingTest, TrailsDropPointsAsTheyMoveAndForgetThemOnClear) {
    AddCamera();
    GameObject* o = scene().CreateObject("Ball");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 10; ++i) {
        o->transform().SetPosition(Vec3(0, 0, 0.2f * i));
        Step();
    }
    EXPECT_EQ(trail->pointCount(), 10);
    EXPECT_EQ(render_->lastFrameStats().drawCalls, 1);
    EXPECT_EQ(render_->lastFrameStats().triangles, 18);
    trail->Clear();
    EXPECT_EQ(trail->pointCount(), 0);
    // Standing still drops no points and old ones fade out.
    Step();
    Advance(0.6);
    EXPECT_LE(trail->pointCount(), 1);
}

// An idle effect is not in the render list (a crowd holds hundreds), and one that has something
// to draw again is back in it and drawn, also after being switched off and on while idle.
TEST_F(DrawingTest, IdleEffectsLeaveTheRenderListAndComeBackWhenTheyDrawAgain) {
    AddCamera();
    GameObject* o = scene().CreateObject("Ball");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    GameObject* fx = scene().CreateObject("Fx");
    fx->transform().SetPosition(Vec3(3, 0, 0));
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->main.startLifetime = 0.2f;
    ps->bursts = {{0.0f, 4}};
    ps->Stop();  // it played on awake
    auto move = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            o->transform().SetPosition(o->transform().position() + Vec3(0, 0, 0.3f));
            Step();
        }
    };
    struct Case { const char* what; std::function<void()> act; size_t listed; int draws; };
    const Case cases[] = {
        {"both idle", [&] { Step(); }, 0, 0},
        {"trail moving", [&] { move(3); }, 1, 1},
        {"trail standing still, faded", [&] { Advance(0.6); }, 0, 0},
        {"trail moving, then cleared", [&] { move(3); trail->Clear(); Step(); }, 0, 0},
        {"switched off and on while idle", [&] { trail->SetEnabled(false); ps->SetEnabled(false); trail->SetEnabled(true); ps->SetEnabled(true); Step(); }, 0, 0},
        {"trail moving again and a burst", [&] { ps->Play(); move(3); }, 2, 2},
        {"burst over", [&] { trail->Clear(); Advance(0.3); }, 0, 0},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(render_->renderers.size(), c.listed) << c.what;
        EXPECT_EQ(render_->lastFrameStats().drawCalls, c.draws) << c.what;
    }
}

// A trail whose ribbon faded away hands its storage on: the next trail to start one draws in
// the same buffers (no new allocation) and shows only its own points.
TEST_F(DrawingTest, AFadedTrailsStorageGoesToTheNextRibbon) {
    AddCamera();
    auto makeTrail = [&](const char* name) {
        GameObject* o = scene().CreateObject(name);
        auto* trail = o->AddComponent<TrailRenderer>();
        trail->time = 0.5f;
        trail->minVertexDistance = 0.1f;
        return trail;
    };
    TrailRenderer* first = makeTrail("First");
    TrailRenderer* second = makeTrail("Second");
    second->emitting = false;
    for (int i = 0; i < 10; ++i) {
        first->transform().SetPosition(Vec3(0, 0, 0.2f * i));
        Step();
    }
    const Vec3* buffer = first->BuildMesh(Vec3(0, 10, -10)).positions.data();
    first->emitting = false;
    Advance(0.6);
    ASSERT_EQ(first->pointCount(), 0);
    second->emitting = true;
    for (int i = 0; i < 3; ++i) {
        second->transform().SetPosition(Vec3(5, 0, 0.2f * i));
        Step();
    }
    ASSERT_EQ(second->pointCount(), 3);
    const Mesh& m = second->BuildMesh(Vec3(0, 10, -10));
    EXPECT_EQ(m.positions.data(), buffer);
    ASSERT_EQ(m.positions.size(), 6u);
    for (const Vec3& p : m.positions) EXPECT_NEAR(p.x, 5, 0.5f);
}

// Trails alike in material go out as one draw that still holds every trail's ribbon; one of
// another colour draws on its own.
TEST_F(DrawingTest, TrailsOfOneMaterialShareADrawWithEveryRibbon) {
    AddCamera();
    const struct {
        const char* name;
        int trails;      // of the shared material, 10 points each
        bool oddColour;  // plus one of another colour, 10 points
        int draws;
    } cases[] = {
        {"one trail", 1, false, 1},
        {"three alike", 3, false, 1},
        {"three alike and an odd one", 3, true, 2},
    };
    auto shared = MakeMaterial(ShaderKind::Transparent, Vec4(1, 1, 1, 1));
    auto odd = MakeMaterial(ShaderKind::Transparent, Vec4(1, 0, 0, 1));
    for (const auto& k : cases) {
        std::vector<GameObject*> objects;
        for (int t = 0; t < k.trails + (k.oddColour ? 1 : 0); ++t) {
            GameObject* o = scene().CreateObject("Ball");
            auto* trail = o->AddComponent<TrailRenderer>();
            trail->time = 10;
            trail->minVertexDistance = 0.1f;
            trail->SetSharedMaterial(t < k.trails ? shared : odd);
            objects.push_back(o);
        }
        for (int i = 0; i < 10; ++i) {
            for (size_t t = 0; t < objects.size(); ++t)
                objects[t]->transform().SetPosition(Vec3(static_cast<float>(t), 0, 0.2f * i));
            Step();
        }
        const RenderStats s = render_->lastFrameStats();
        EXPECT_EQ(s.drawCalls, k.draws) << k.name;
        EXPECT_EQ(s.triangles, 18 * static_cast<int>(objects.size())) << k.name;
        for (GameObject* o : objects) scene().DestroyImmediate(o);
    }
}

TEST_F(DrawingTest, SlowTrailsKeepDroppingPointsAlongTheirPath) {
    AddCamera();
    // Round a circle of radius 2 at `step` per frame; a point is due every 0.1.
    struct Case { float step; int frames; int wantAtLeast; };
    for (const Case& c : {Case{0.03f, 60, 15}, Case{0.25f, 12, 12}}) {
        GameObject* o = scene().CreateObject("Ball");
        auto* trail = o->AddComponent<TrailRenderer>();
        trail->time = 100;
        trail->minVertexDistance = 0.1f;
        const float radius = 2;
        for (int i = 0; i < c.frames; ++i) {
            const float a = c.step * static_cast<float>(i) / radius;
            o->transform().SetPosition(Vec3(radius * std::cos(a), 0, radius * std::sin(a)));
            Step();
        }
        EXPECT_GE(trail->pointCount(), c.wantAtLeast) << c.step;
        // Every point of the ribbon lies on the path: a straight chord would cut inside it.
        const Mesh& m = trail->BuildMesh(Vec3(0, 10, 0));
        ASSERT_EQ(m.positions.size(), static_cast<size_t>(trail->pointCount()) * 2);
        for (size_t i = 0; i + 1 < m.positions.size(); i += 2) {
            const Vec3 centre = (m.positions[i] + m.positions[i + 1]) * 0.5f;
            EXPECT_NEAR(glm::length(centre), radius, 1e-3f) << c.step << " point " << i / 2;
        }
        scene().DestroyImmediate(o);
    }
}

#ifdef SK_HAVE_TEXT
TEST_F(DrawingTest, WorldTextRebuildsWhenItsAnchorOrCharacterSizeChanges) {
    auto* label = scene().CreateObject("Label")->AddComponent<TextMesh3D>();
    label->text = "123";
    uint32_t texture = 0;
    const Mesh* m = label->BuildMesh(texture);
    ASSERT_NE(m, nullptr);
    const float width = m->boundsMax.x - m->boundsMin.x;
    ASSERT_GT(width, 0.0f);
    EXPECT_NEAR(m->boundsMin.x, -width / 2, width * 0.02f);  // centred by default
    struct Case { const char* what; Vec2 anchor; float characterSize; float wantMinX, wantWidth; };
    for (const Case& c : {Case{"left", Vec2(0, 0.5f), 0.01f, 0, width},
                          Case{"right", Vec2(1, 0.5f), 0.01f, -width, width},
                          Case{"right, twice the size", Vec2(1, 0.5f), 0.02f, -2 * width, 2 * width}}) {
        label->anchor = c.anchor;
        label->characterSize = c.characterSize;
        m = label->BuildMesh(texture);
        ASSERT_NE(m, nullptr);
        EXPECT_NEAR(m->boundsMin.x, c.wantMinX, width * 0.02f) << c.what;
        EXPECT_NEAR(m->boundsMax.x - m->boundsMin.x, c.wantWidth, width * 0.02f) << c.what;
    }
}
#endif

TEST(MeshIdsTest, DestroyedMeshIdsAreKeptOnlyWhileSomeoneFreesBuffersByThem) {
    Mesh::TakeDestroyedIds();  // whatever earlier tests left
    struct Case { const char* what; bool watched; };
    for (const Case& c : {Case{"headless", false}, Case{"with a buffer-keeping backend", true}}) {
        if (c.watched) Mesh::WatchDestroyed(true);
        std::vector<uint32_t> made;
        for (int i = 0; i < 3; ++i) made.push_back(Mesh().id());
        const std::vector<uint32_t> kept = Mesh::TakeDestroyedIds();
        EXPECT_EQ(kept, c.watched ? made : std::vector<uint32_t>{}) << c.what;
        if (c.watched) {
            // The last watcher leaving drops what it never took.
            Mesh m;
            { Mesh dropped; }
            Mesh::WatchDestroyed(false);
            EXPECT_TRUE(Mesh::TakeDestroyedIds().empty()) << c.what;
        }
    }
}

class ListOverlay : public OverlaySource {
public:
    std::vector<uint32_t> textures;
    void BuildOverlay(UiDrawList& out, int, int) override {
        for (uint32_t t : textures) {
            UiQuad q;
            q.shape = t ? UiShape::Textured : UiShape::RoundedRect;
            q.texture = t;
            out.quads.push_back(q);
        }
    }
};

TEST_F(DrawingTest, OverlayBatchesBreakOnlyWhereTheTextureChanges) {
    struct Case { std::vector<uint32_t> textures; int batches; };
    const Case cases[] = {
        {{0, 0, 0}, 1},
        {{0, 5, 0, 5, 5}, 1},   // shapes ride along with the atlas
        {{5, 6, 5}, 3},
        {{0, 5, 0, 6, 0}, 2},
        {{}, 0},
    };
    for (const Case& c : cases) {
        ListOverlay src;
        src.textures = c.textures;
        render_->AddOverlay(&src);
        const RenderStats s = Frame();
        EXPECT_EQ(s.drawCalls, c.batches) << c.textures.size() << " quads";
        EXPECT_EQ(s.overlayQuads, static_cast<int>(c.textures.size()));
        render_->RemoveOverlay(&src);
    }
}

}  // namespace
}  // namespace sk::test

namespace sk::test {
namespace {

class LateInstallTest : public RuntimeFixture {};

TEST_F(LateInstallTest, DrawablesMadeBeforeTheSystemAreDrawn) {
    GameObject* cam = scene().CreateObject("Camera");
    cam->transform().SetPosition(Vec3(0, 0, -10));
    cam->AddComponent<Camera>()->clearFlags = ClearMode::SolidColor;
    GameObject* o = scene().CreateObject("Box");
    o->AddComponent<MeshFilter>()->mesh = Primitives::Box();
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(MakeMaterial(ShaderKind::Lit));
    GameObject* hidden = scene().CreateObject("Hidden");
    hidden->AddComponent<MeshFilter>()->mesh = Primitives::Box();
    hidden->AddComponent<MeshRenderer>()->SetSharedMaterial(MakeMaterial(ShaderKind::Unlit));
    hidden->SetActive(false);
    RenderSystem* rs = RenderSystem::Install(runtime(), std::make_unique<NullBackend>());
    Step();
    EXPECT_EQ(rs->lastFrameStats().instances, 1);
    hidden->SetActive(true);
    Step();
    EXPECT_EQ(rs->lastFrameStats().instances, 2);
}

}  // namespace
}  // namespace sk::test

namespace sk::test {
namespace {

// Remembers every draw of the last frame in submission order.
class RecordingBackend : public NullBackend {
public:
    struct Draw { ShaderKind shader; uint32_t texture; int instances; Vec4 firstColor; std::vector<Vec3> at; };
    std::vector<Draw> draws;

protected:
    void OnBeginFrame() override { draws.clear(); }
    void OnDraw(const DrawCall& c) override {
        Draw d{c.shader, c.texture, c.instanceCount, c.instances[0].color, {}};
        for (int i = 0; i < c.instanceCount; ++i) d.at.push_back(Vec3(c.instances[i].model[3]));
        draws.push_back(std::move(d));
    }
};

class OrderTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        auto b = std::make_unique<RecordingBackend>();
        backend_ = b.get();
        RenderSystem::Install(runtime(), std::move(b));
        GameObject* cam = scene().CreateObject("Camera");
        cam->transform().SetPosition(Vec3(0, 0, -10));
        cam->AddComponent<Camera>()->clearFlags = ClearMode::SolidColor;
    }
    SpriteRenderer* Sprite(Vec3 pos, uint32_t texture, Vec4 color, int order = 0) {
        GameObject* o = scene().CreateObject("Sprite");
        o->transform().SetPosition(pos);
        auto* s = o->AddComponent<SpriteRenderer>();
        s->texture = texture;
        s->color = color;
        s->sortingOrder = order;
        return s;
    }
    RecordingBackend* backend_ = nullptr;
};

TEST_F(OrderTest, BlendedDrawsFollowSortingOrderThenFarToNear) {
    const Vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    SpriteRenderer* near = Sprite(Vec3(0, 0, 1), 7, red);
    Sprite(Vec3(0, 0, 5), 8, green);      // farther: drawn before the near one
    SpriteRenderer* top = Sprite(Vec3(0, 0, 9), 9, blue, 1);
    Step();
    ASSERT_EQ(backend_->draws.size(), 3u);
    EXPECT_EQ(backend_->draws[0].firstColor, green);
    EXPECT_EQ(backend_->draws[1].firstColor, red);
    EXPECT_EQ(backend_->draws[2].firstColor, blue);
    // Raising the sorting order puts a renderer on top of everything below it.
    near->sortingOrder = 3;
    top->sortingOrder = 2;
    Step();
    ASSERT_EQ(backend_->draws.size(), 3u);
    EXPECT_EQ(backend_->draws[0].firstColor, green);
    EXPECT_EQ(backend_->draws[1].firstColor, blue);
    EXPECT_EQ(backend_->draws[2].firstColor, red);
}

TEST_F(OrderTest, NeighbouringSpritesOfOneTextureShareADraw) {
    for (int i = 0; i < 5; ++i) Sprite(Vec3(static_cast<float>(i) - 2, 0, static_cast<float>(i)), 7, Vec4(1));
    Sprite(Vec3(0, 1, 2.5f), 8, Vec4(1));  // another texture in the middle of the run
    Step();
    std::vector<int> counts;
    for (const auto& d : backend_->draws) counts.push_back(d.instances);
    EXPECT_EQ(counts, (std::vector<int>{2, 1, 3}));
    for (const auto& d : backend_->draws) EXPECT_EQ(d.shader, ShaderKind::Sprite);
}

// Particles of several systems merged into one draw, and an instanced set drawn alone, show
// every particle and copy where it is, with or without instancing.
TEST_F(OrderTest, MergedParticlesAndInstancedCopiesDrawWhereTheyAre) {
    auto puff = [&](float z) {
        GameObject* o = scene().CreateObject("Puff");
        o->transform().SetPosition(Vec3(0, 0, z));
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->bursts = {{0.0f, 4}};
        return ps;
    };
    const ParticleSystem* puffs[] = {puff(2), puff(6), puff(4)};
    auto disc = Primitives::Disc(0.5f, 12);
    auto shade = MakeMaterial(ShaderKind::Transparent, Vec4(0, 0, 0, 0.3f));
    std::vector<Vec3> want;
    for (int i = 0; i < 3; ++i) {
        GameObject* o = scene().CreateObject("Shadow");
        o->transform().SetPosition(Vec3(static_cast<float>(i), -1, 3));
        o->AddComponent<InstancedMesh>()->Set(disc, shade);
        want.push_back(o->transform().position());
    }
    auto order = [](std::vector<Vec3>& v) {
        std::sort(v.begin(), v.end(), [](const Vec3& a, const Vec3& b) {
            return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
        });
    };
    for (bool instancing : {true, false}) {
        RenderSystem::Current()->crowd().ForceInstancingOff(!instancing);
        Step();
        std::vector<Vec3> expected = want;
        for (const ParticleSystem* ps : puffs)
            for (const auto& p : ps->particles()) expected.push_back(p.position);
        std::vector<Vec3> drawn;
        for (const auto& d : backend_->draws) drawn.insert(drawn.end(), d.at.begin(), d.at.end());
        order(expected);
        order(drawn);
        EXPECT_EQ(expected.size(), 3u + 3 * 4) << instancing;
        EXPECT_EQ(drawn, expected) << instancing;
        EXPECT_EQ(backend_->draws.size(), instancing ? 2u : expected.size()) << instancing;
    }
}

}  // namespace
}  // namespace sk::test
