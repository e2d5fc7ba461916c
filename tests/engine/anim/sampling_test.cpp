/*
 * Checks the steps from keys to bone matrices, first alone and then end to end: key interpolation,
 * clip time, finding bones in a rig, and the model and skin matrices. The last test plays a clip
 * on a live Animator and samples the same clip directly at the same state time; the two must agree
 * in local pose and world position. Tests that need scene objects build a Model in the fixture's
 * scene; the others work on plain keys and clips.
 */
#include "engine/anim/sampling.h"

#include <gtest/gtest.h>

#include "anim_test_util.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "support/runtime_fixture.h"

namespace sk {
namespace {

using test::Model;

void ExpectNear(const Vec3& a, const Vec3& b, const char* what, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Compares by the angle between the two, since a quaternion and its negation are the same rotation
// and would differ component by component.
void ExpectSameRotation(const Quat& a, const Quat& b, const char* what) {
    EXPECT_LT(Math::Angle(a, b), 0.05f) << what;
}

TEST(KeySampling, LinearAgainstSmooth) {
    // x: 0 at t=0, 1 at t=1, 0 at t=2. Catmull-Rom: one-sided slope 1 at the start, 0 at the peak.
    const std::vector<Vec3Key> keys = {{0, Vec3(0)}, {1, Vec3(1, 0, 0)}, {2, Vec3(0)}};
    struct Case {
        Interpolation mode;
        float t;
        float want;
    };
    const Case cases[] = {
        {Interpolation::Linear, 0.5f, 0.5f},  {Interpolation::Smooth, 0.5f, 0.625f},
        {Interpolation::Linear, 1.5f, 0.5f},  {Interpolation::Smooth, 1.5f, 0.625f},
        {Interpolation::Linear, 1, 1},        {Interpolation::Smooth, 1, 1},
        {Interpolation::Linear, -1, 0},       {Interpolation::Smooth, 5, 0},
    };
    // The smooth value at 0.5 is 0.125 * 1 + 0.5 * 1 = 0.625, and 1.5 mirrors it. Times outside
    // the keys take the end key's value, so -1 and 5 give 0.
    for (const Case& c : cases)
        EXPECT_NEAR(SampleKeys(keys, c.t, c.mode, Vec3(9)).x, c.want, 1e-5f)
            << (c.mode == Interpolation::Linear ? "linear" : "smooth") << " t=" << c.t;
    // Without keys the fallback comes back unchanged; 9 occurs in no key, so it can't be mistaken
    // for a sample.
    EXPECT_EQ(SampleKeys(std::vector<Vec3Key>{}, 1, Interpolation::Linear, Vec3(9)), Vec3(9));
}

TEST(KeySampling, RotationsTakeTheShortWay) {
    struct Case {
        Interpolation mode;
        float fromY, toY;
        float wantY;
    };
    const Case cases[] = {
        {Interpolation::Linear, 0, 90, 45},
        {Interpolation::Smooth, 0, 90, 45},
        {Interpolation::Linear, 350, 10, 0},  // through 0, not through 180
        {Interpolation::Smooth, 350, 10, 0},
    };
    for (const Case& c : cases) {
        std::vector<QuatKey> keys = {{0, Math::Euler(0, c.fromY, 0)}, {1, Math::Euler(0, c.toY, 0)}};
        const Quat q = SampleKeys(keys, 0.5f, c.mode, Math::Identity());
        EXPECT_LT(Math::Angle(q, Math::Euler(0, c.wantY, 0)), 0.05f) << c.fromY << "->" << c.toY;
    }
    // Smooth differs from linear when a third key bends the path.
    std::vector<QuatKey> bend = {{0, Math::Euler(0, 0, 0)}, {1, Math::Euler(0, 90, 0)}, {2, Math::Euler(0, 0, 0)}};
    const float linear = Math::EulerAngles(SampleKeys(bend, 0.5f, Interpolation::Linear, Math::Identity())).y;
    const float smooth = Math::EulerAngles(SampleKeys(bend, 0.5f, Interpolation::Smooth, Math::Identity())).y;
    EXPECT_NEAR(linear, 45, 0.1f);
    EXPECT_GT(smooth, linear + 5);
}

TEST(ClipTime, LoopWrapsAndClampHolds) {
    AnimationClip clip;
    clip.length = 2;
    // Looping gives 5 mod 2 = 1; otherwise the time is held between 0 and the length of 2.
    EXPECT_FLOAT_EQ(ClipTime(clip, 5, true), 1);
    EXPECT_FLOAT_EQ(ClipTime(clip, 5, false), 2);
    EXPECT_FLOAT_EQ(ClipTime(clip, -1, false), 0);
}

class SamplingTest : public test::RuntimeFixture {};

TEST_F(SamplingTest, RigFindsBonesByNameOrPathAndKeepsTheChainBetween) {
    Model m(scene());
    Rig all = Rig::FromHierarchy(m.root->transform());
    // Bones are numbered depth first: Head, under Spine, comes before Arm, which hangs on Hips
    // directly. The root isn't counted.
    ASSERT_EQ(all.boneCount(), 4);
    EXPECT_EQ(all.skeleton().bones[2].path, "Hips/Spine/Head");
    EXPECT_EQ(all.skeleton().IndexOf("Head"), 2);
    EXPECT_EQ(all.skeleton().IndexOf("Hips/Arm"), 3);
    EXPECT_EQ(all.skeleton().IndexOf("Spine/Head"), 2);
    // A partial path must begin at a whole name, so matching the end of the text is not enough.
    EXPECT_EQ(all.skeleton().IndexOf("pine/Head"), -1);
    EXPECT_EQ(all.skeleton().IndexOf("Tail"), -1);

    // Head by name, Arm by path; Hips and Spine join as the chain to the root; Tail is missing.
    Rig some = Rig::FromBones(m.root->transform(), {"Head", "Hips/Arm", "Tail"});
    EXPECT_EQ(some.boneCount(), 4);
    EXPECT_TRUE(Logged("no bone \"Tail\""));
    const int head = some.skeleton().IndexOf("Head");
    ASSERT_GE(head, 0);
    EXPECT_EQ(some.skeleton().bones[some.skeleton().bones[head].parent].name, "Spine");
}

TEST_F(SamplingTest, RestPoseGivesIdentitySkinMatrices) {
    Model m(scene());
    Rig rig = Rig::FromHierarchy(m.root->transform());
    std::vector<Mat4> model, skin;
    std::vector<BonePose> rest;
    rig.skeleton().RestPose(rest);
    // The order matters: the rest pose feeds the model matrices, and these feed the skin matrices.
    // A skin matrix takes out the bone's rest placement, so at rest the identity is left.
    ComputeModelMatrices(rig.skeleton(), rest, model);
    ComputeSkinMatrices(rig.skeleton(), model, skin);
    ASSERT_EQ(skin.size(), 4u);
    for (const Mat4& s : skin)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(s[c][r], c == r ? 1.0f : 0.0f, 1e-5f);
    // The head's model matrix puts it 2 above the root (1 + 0.5 + 0.5).
    ExpectNear(Vec3(model[2][3]), Vec3(0, 2, 0), "head rest");
}

TEST_F(SamplingTest, BakedSamplingEqualsLivePlayback) {
    AnimationSystem::Install(runtime());
    Model m(scene());
    // Off the origin and turned, so the root's own transform can't drop out of the world
    // comparison below unnoticed.
    m.root->transform().SetPosition({3, 0, -2});
    m.root->transform().SetRotation(Math::Euler(0, 30, 0));

    auto clip = std::make_shared<AnimationClip>("Wave");
    clip->Track("Hips", Interpolation::Smooth).position = {
        {0, Vec3(0, 1, 0)}, {0.4f, Vec3(0.2f, 1.3f, 0)}, {0.8f, Vec3(-0.1f, 0.9f, 0.1f)}, {1.2f, Vec3(0, 1, 0)}};
    clip->Track("Spine/Head").rotation = {
        {0, Math::Identity()}, {0.6f, Math::Euler(20, 40, 0)}, {1.2f, Math::Identity()}};
    clip->Track("Arm", Interpolation::Smooth).scale = {{0, Vec3(1)}, {0.5f, Vec3(1.5f, 1, 1)}, {1.2f, Vec3(1)}};
    clip->FitLength();

    auto* animator = m.root->AddComponent<Animator>();
    animator->AddState("Wave", clip, 1.3f, true);

    std::vector<BonePose> baked;
    std::vector<Mat4> bakedMatrices;
    for (int frame = 0; frame < 100; ++frame) {
        Step(1, 1.0f / 45.0f);
        // Compares every seventh frame, 0, 7 and so on up to 98; the 100 steps of 1/45 s last
        // about 2.2 s, against a clip 1.2 s long.
        if (frame % 7) continue;
        const float t = animator->GetStateTime();
        const Skeleton& sk = animator->rig().skeleton();
        SampleLocalPose(sk, *clip, t, true, baked);
        SampleBoneMatrices(sk, *clip, t, true, bakedMatrices);
        for (int b = 0; b < sk.boneCount(); ++b) {
            const Transform* live = animator->rig().bone(b);
            ASSERT_NE(live, nullptr);
            ExpectNear(live->localPosition(), baked[b].position, sk.bones[b].path.c_str());
            ExpectSameRotation(live->localRotation(), baked[b].rotation, sk.bones[b].path.c_str());
            ExpectNear(live->localScale(), baked[b].scale, sk.bones[b].path.c_str());
            // The baked matrices are relative to the root, so its world matrix goes in front;
            // column 3 holds the translation.
            const Mat4 world = m.root->transform().localToWorldMatrix() * bakedMatrices[b];
            ExpectNear(Vec3(world[3]), live->position(), "world position");
        }
    }
    EXPECT_GT(animator->GetNormalizedTime(), 1.0f);  // the run crossed loops
    // Every track found its bone: the partial path "Spine/Head" too.
    const ClipBinding binding = ClipBinding::Bind(animator->rig().skeleton(), *clip);
    for (int bone : binding.trackBone) EXPECT_GE(bone, 0);
}

}  // namespace
}  // namespace sk
