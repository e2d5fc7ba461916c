#include <functional>

#include <gtest/gtest.h>

#include "render_fixture.h"

namespace sk::test {
namespace {

class CrowdTest : public RenderFixture {
protected:
    CrowdCharacter* Spawn(CrowdBake* kind, Vec3 pos) {
        GameObject* o = scene().CreateObject("Walker");
        o->transform().SetPosition(pos);
        auto* c = o->AddComponent<CrowdCharacter>();
        c->Setup(kind);
        return c;
    }
    // Draw calls of one frame seen from a camera that sees everything spawned near the origin.
    RenderStats Frame() {
        Step();
        return render_->lastFrameStats();
    }
};

TEST_F(CrowdTest, AnimationsAreFoundByNameAndUnknownNamesAreNegative) {
    CrowdBake* kind = render_->crowd().RegisterKind(TwoBoneKind());
    CrowdCharacter* c = Spawn(kind, Vec3(0));
    struct Case { const char* name; int index; };
    for (const Case& k : {Case{"Wave", 0}, Case{"Still", 1}, Case{"wave", -1}, Case{"", -1}, Case{"Run", -1}})
        EXPECT_EQ(c->GetAnimationIndex(k.name), k.index) << k.name;

    // A character never set up knows no animation, and playing a bad index is refused.
    auto* bare = scene().CreateObject("Bare")->AddComponent<CrowdCharacter>();
    EXPECT_EQ(bare->GetAnimationIndex("Wave"), -1);
    c->PlayAnimation(1);
    c->PlayAnimation(7);
    EXPECT_EQ(c->currentAnimation(), 1);
    EXPECT_TRUE(Logged("no clip 7"));
}

TEST_F(CrowdTest, OneInstancedDrawPerKindWhateverTheCount) {
    AddCamera(Vec3(0, 30, -40), Vec3(35, 0, 0));
    CrowdBake* a = render_->crowd().RegisterKind(TwoBoneKind("A"));
    CrowdBake* b = render_->crowd().RegisterKind(TwoBoneKind("B"));
    struct Case { int countA, countB, draws; };
    int spawnedA = 0, spawnedB = 0;
    for (const Case& k : {Case{1, 0, 1}, Case{100, 0, 1}, Case{1000, 0, 1}, Case{1000, 10, 2}}) {
        for (; spawnedA < k.countA; ++spawnedA) Spawn(a, Vec3(spawnedA % 20 - 10, 0, spawnedA / 20 % 20));
        for (; spawnedB < k.countB; ++spawnedB) Spawn(b, Vec3(spawnedB, 0, 2));
        const RenderStats s = Frame();
        EXPECT_EQ(s.drawCalls, k.draws) << k.countA << " + " << k.countB;
        EXPECT_EQ(s.instances, k.countA + k.countB);
        EXPECT_EQ(s.triangles, k.countA * a->mesh->triangleCount() + k.countB * b->mesh->triangleCount());
    }
}

TEST_F(CrowdTest, SwitchingOffRemovesACharacterAndOnBringsItBack) {
    AddCamera(Vec3(0, 5, -10));
    CrowdBake* kind = render_->crowd().RegisterKind(TwoBoneKind());
    CrowdCharacter* c1 = Spawn(kind, Vec3(0));
    CrowdCharacter* c2 = Spawn(kind, Vec3(1, 0, 0));
    EXPECT_EQ(Frame().instances, 2);
    c1->SetEnabled(false);
    EXPECT_EQ(Frame().instances, 1);
    c2->gameObject().SetActive(false);
    EXPECT_EQ(Frame().drawCalls, 0);
    c1->SetEnabled(true);
    c2->gameObject().SetActive(true);
    EXPECT_EQ(Frame().instances, 2);
    scene().DestroyImmediate(&c1->gameObject());
    EXPECT_EQ(Frame().instances, 1);
}

TEST_F(CrowdTest, CharactersOutsideTheManagersCameraAreCulled) {
    Camera* cam = AddCamera(Vec3(0, 2, -10), Vec3(0));
    render_->crowd().SetCamera(cam);
    CrowdBake* kind = render_->crowd().RegisterKind(TwoBoneKind());
    Spawn(kind, Vec3(0, 0, 5));     // in front
    Spawn(kind, Vec3(0, 0, -30));   // behind the camera
    Spawn(kind, Vec3(500, 0, 5));   // far to the side
    EXPECT_EQ(Frame().instances, 1);
    // Another camera does not draw a crowd handed to a different camera.
    cam->SetEnabled(false);
    AddCamera(Vec3(0, 2, -10), Vec3(0));
    EXPECT_EQ(Frame().instances, 0);
}

TEST_F(CrowdTest, BakedFramesMatchTheSampledPose) {
    CrowdBake* kind = render_->crowd().RegisterKind(TwoBoneKind());
    ASSERT_NE(kind, nullptr);
    ASSERT_EQ(kind->boneCount, 2);
    // "Wave" at 10 fps over 1 s is 11 frames; "Still" (0.5 s) is 6.
    ASSERT_EQ(kind->frameCount, 17);
    EXPECT_EQ(kind->clips[1].firstFrame, 11);
    struct Case { float t; };
    for (const Case& k : {Case{0.0f}, Case{0.3f}, Case{1.0f}}) {
        float rowA = 0, rowB = 0, blend = 0;
        kind->FrameAt(0, k.t, rowA, rowB, blend);
        if (k.t < 1.0f) {
            EXPECT_NEAR(rowA + blend, k.t * 10, 1e-4f);
        }
        const int row = static_cast<int>(rowA + blend + 0.5f);
        // The arm bone's model matrix in the bake is root * arm at that time.
        const float t = static_cast<float>(row) / 10.0f;
        const Mat4 root = glm::translate(Mat4(1), Vec3(0, 0.25f * t, 0));
        const Mat4 arm = root * glm::translate(Mat4(1), Vec3(0.5f, 1.0f, 0)) * glm::mat4_cast(Math::Euler(90.0f * t, 0, 0));
        const float* m = &kind->matrices[(static_cast<size_t>(row) * 2 + 1) * 12];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(m[r * 4 + c], arm[c][r], 1e-4f) << "t " << k.t;
    }
    // Every vertex of the arm part carries the arm's bone index.
    int armVerts = 0;
    for (float b : kind->mesh->bones) armVerts += b == 1.0f;
    EXPECT_EQ(armVerts, 24);
}

// A record's matrix is taken from a node above it with the offsets between added; whatever moves
// on the way (the record, a node between, the anchor, a parent change, a turn or a scale), the
// drawn matrix is the record's own world matrix, to the bit.
TEST_F(CrowdTest, ARecordDrawsWhereItsTransformIsWhicheverNodeAboveItMoved) {
    AddCamera(Vec3(0, 5, -10));
    CrowdBake* kind = render_->crowd().RegisterKind(TwoBoneKind());
    GameObject* root = scene().CreateObject("Root");
    GameObject* other = scene().CreateObject("Other");
    other->transform().SetPositionAndRotation(Vec3(3, 0, 1), Math::Euler(0, 30, 0));
    auto child = [this](GameObject* parent, const char* name, Vec3 at) {
        GameObject* o = scene().CreateObject(name, &parent->transform());
        o->transform().SetLocalPosition(at);
        return o;
    };
    GameObject* visual = child(root, "Visual", Vec3(0.1f, 0.2f, 0.3f));
    GameObject* show = child(visual, "Show", Vec3(0, 0.45f, 0));
    GameObject* play = child(show, "Play", Vec3(0.7f, 0, -0.2f));
    GameObject* record = child(play, "Crowd", Vec3(0.01f, 0.02f, 0.03f));
    auto* c = record->AddComponent<CrowdCharacter>();
    c->Setup(kind);
    struct Move { const char* what; std::function<void()> act; int quietFrames = 1; };
    const std::vector<Move> moves = {
        {"root", [&] { root->transform().SetPositionAndRotation(Vec3(1, 0, 2), Math::Euler(0, 40, 10)); }},
        {"visual flies", [&] { visual->transform().SetPositionAndRotation(Vec3(0, 2, 1), Math::Euler(20, 0, 0)); }},
        {"visual again", [&] { visual->transform().SetPosition(Vec3(0.5f, 2.5f, 1.5f)); }},
        {"visual lands", [&] { visual->transform().SetLocalPositionAndRotation(Vec3(0.1f, 0, 0), Math::Identity()); }},
        {"root after a quiet while", [&] { root->transform().SetPosition(Vec3(-2, 0, 4)); }, 12},
        {"a node between", [&] { show->transform().SetLocalPosition(Vec3(0, 0.6f, 0.1f)); }},
        {"the record", [&] { record->transform().SetLocalPosition(Vec3(0, 0.1f, 0)); }},
        {"a node between turns", [&] { play->transform().SetLocalRotation(Math::Euler(0, 90, 0)); }},
        {"and turns back", [&] { play->transform().SetLocalRotation(Math::Identity()); }, 12},
        {"a node between scales", [&] { show->transform().SetLocalScale(Vec3(2)); }},
        {"and scales back", [&] { show->transform().SetLocalScale(Vec3(1)); }, 12},
        {"a node between changes parent", [&] { show->transform().SetParent(&other->transform(), false); }},
        {"its old parent moves", [&] { visual->transform().SetLocalPosition(Vec3(9, 9, 9)); }},
        {"its new parent moves", [&] { other->transform().SetPosition(Vec3(-1, 1, 2)); }},
        {"the record turns", [&] { record->transform().SetLocalRotation(Math::Euler(0, 0, 15)); }},
        {"its parent moves", [&] { play->transform().SetLocalPosition(Vec3(0, 0, 1)); }},
    };
    for (const Move& m : moves) {
        Step(m.quietFrames);
        m.act();
        Step();
        EXPECT_TRUE(c->RecordMatrix() == record->transform().localToWorldMatrix()) << m.what;
    }
}

TEST_F(CrowdTest, KindsWithABoneBeforeItsParentAreRefused) {
    CrowdCharacterDef d = TwoBoneKind();
    d.bones[0].parent = 1;
    EXPECT_EQ(render_->crowd().RegisterKind(d), nullptr);
    EXPECT_TRUE(Logged("must come after its parent"));
}

class StandardCrowdTest : public CrowdTest {
protected:
    void SetUp() override {
        instancing_ = false;
        CrowdTest::SetUp();
    }
};

TEST_F(StandardCrowdTest, WithoutInstancingEachCharacterIsOrdinaryRenderersPosedOnTheCpu) {
    AddCamera(Vec3(0, 5, -10));
    EXPECT_FALSE(render_->crowd().IsInstancingSupported());
    CrowdBake* kind = render_->crowd().RegisterKind(TwoBoneKind());
    CrowdCharacter* c = Spawn(kind, Vec3(0));
    Spawn(kind, Vec3(1, 0, 0));
    EXPECT_FALSE(c->instanced());
    // Two parts per character, one draw each.
    EXPECT_EQ(Frame().drawCalls, 4);
    // The arm bone follows the clip: at 0.5 s it is turned 45 degrees.
    c->PlayAnimation(0, 0.5f);
    Step(1, 0.0f);
    Transform* arm = c->transform().Find("Root/Arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_NEAR(Math::Angle(arm->localRotation(), Math::Euler(45, 0, 0)), 0.0f, 0.5f);
}

TEST_F(StandardCrowdTest, ABoneDestroyedWhileTheCharacterLivesIsLeftOut) {
    for (bool immediate : {true, false}) {
        TearDown();  // a fresh runtime per case
        SetUp();
        AddCamera(Vec3(0, 5, -10));
        CrowdBake* kind = render_->crowd().RegisterKind(TwoBoneKind());
        CrowdCharacter* c = Spawn(kind, Vec3(0));
        Step();
        Transform* arm = c->transform().Find("Root/Arm");
        ASSERT_NE(arm, nullptr);
        if (immediate) scene().DestroyImmediate(&arm->gameObject());
        else scene().Destroy(&arm->gameObject());
        c->PlayAnimation(0, 0.5f);
        Step(3, 0.0f);
        // The root bone still follows the clip: at 0.5 s it is raised by 0.125.
        Transform* root = c->transform().Find("Root");
        ASSERT_NE(root, nullptr);
        EXPECT_NEAR(root->localPosition().y, 0.125f, 1e-4f) << immediate;
        EXPECT_EQ(c->transform().Find("Root/Arm"), nullptr) << immediate;
        EXPECT_EQ(Frame().drawCalls, 1) << immediate;  // the body; the arm went with its bone
    }
}

TEST_F(CrowdTest, ACharacterSetUpBeforeItsOwnEnableWaitsForIt) {
    // A component ahead of the character on its object sets it up during the activation that
    // wakes them both, then cuts that activation short.
    struct Starter : Component {
        CrowdBake* kind = nullptr;
        bool destroy = false;
        void Awake() override {
            GetComponent<CrowdCharacter>()->Setup(kind);
            if (destroy) scene().DestroyImmediate(&gameObject());
            else gameObject().SetActive(false);
        }
    };
    for (bool destroy : {false, true}) {
        TearDown();  // a fresh runtime per case
        SetUp();
        AddCamera(Vec3(0, 5, -10));
        CrowdBake* kind = render_->crowd().RegisterKind(TwoBoneKind());
        GameObject* o = scene().CreateObject("Walker");
        o->SetActive(false);
        auto* starter = o->AddComponent<Starter>();
        starter->kind = kind;
        starter->destroy = destroy;
        auto* c = o->AddComponent<CrowdCharacter>();
        o->SetActive(true);
        EXPECT_EQ(render_->crowd().liveCount(), 0) << destroy;
        EXPECT_EQ(Frame().instances, 0) << destroy;
        if (destroy) continue;
        // Switched on for real, it joins.
        o->SetActive(true);
        EXPECT_TRUE(c->instanced());
        EXPECT_EQ(Frame().instances, 1);
    }
}

TEST_F(CrowdTest, ForcingInstancingOffSendsNewCharactersDownTheStandardPath) {
    render_->crowd().ForceInstancingOff(true);
    EXPECT_FALSE(render_->crowd().IsInstancingSupported());
    CrowdBake* kind = render_->crowd().RegisterKind(TwoBoneKind());
    CrowdCharacter* c = Spawn(kind, Vec3(0));
    EXPECT_FALSE(c->instanced());
    EXPECT_EQ(render_->crowd().liveCount(), 0);
}

}  // namespace
}  // namespace sk::test
