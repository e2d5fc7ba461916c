/*
 * Drives an Animator on a small bone model through a real runtime, frame by frame, and checks
 * state, clip time, pose and events. Most tests add states whose clips slide the hips along x, so
 * the hips' x tells which state plays and how far it has run. The fixture makes the runtime,
 * installs the animation system and then builds the model. Table tests call TearDown and SetUp
 * between cases, which replaces model and animator, so no pointer may be kept from one case to the
 * next. Frame lengths are passed in, which keeps the timing exact.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include "anim_test_util.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/clip_player.h"
#include "support/runtime_fixture.h"

namespace sk {
namespace {

using test::EventLog;
using test::Model;
using test::SlideClip;
using test::TurnClip;

constexpr float kFrame = 1.0f / 60.0f;

class AnimatorTest : public test::RuntimeFixture {
protected:
    // The system is installed before the Animator is added, so the component can join it at once.
    // No state exists yet; each test adds its own.
    void SetUp() override {
        RuntimeFixture::SetUp();
        AnimationSystem::Install(runtime());
        model = std::make_unique<Model>(scene());
        animator = model->root->AddComponent<Animator>();
    }
    float HipsX() const { return model->hips->localPosition().x; }

    std::unique_ptr<Model> model;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TimeAdvancesByFrameTimeTimesBothSpeeds) {
    struct Case {
        float animatorSpeed, stateSpeed, timeScale;
        float want;  // seconds of clip time after half a second of frames
    };
    // The wanted time is half a second times the three factors, so 2, 1, 1 gives 1.0. Speed -1
    // ends half a second before the start of the 10 s loop, which is 9.5.
    const Case cases[] = {
        {1, 1, 1, 0.5f}, {2, 1, 1, 1.0f}, {1, 0.5f, 1, 0.25f}, {0, 1, 1, 0},
        {1, 1, 0, 0},    {1, 1, 0.5f, 0.25f}, {-1, 1, 1, 9.5f},  // backwards wraps round a loop
    };
    for (const Case& c : cases) {
        TearDown();  // a fresh runtime per case
        SetUp();
        // Hips x follows clip time one to one.
        animator->AddState("Walk", SlideClip("walk", "Hips", 10, 0, 10), c.stateSpeed, true);
        animator->speed = c.animatorSpeed;
        clock().timeScale = c.timeScale;
        Step(30, kFrame);
        // Adding one loop before taking the remainder makes -0.5 and 9.5 both read as 9.5, so the
        // check does not depend on how the animator reports time when running backwards.
        const float wrapped = std::fmod(animator->GetStateTime() + 10.0f, 10.0f);
        EXPECT_NEAR(wrapped, c.want, 1e-3f) << c.animatorSpeed << " " << c.stateSpeed << " " << c.timeScale;
        EXPECT_NEAR(HipsX(), c.want, 1e-3f) << c.animatorSpeed << " " << c.stateSpeed << " " << c.timeScale;
    }
}

TEST_F(AnimatorTest, SpeedZeroFreezesThePoseWhereItIs) {
    animator->AddState("Walk", SlideClip("walk", "Hips", 10, 0, 10));
    Step(30);
    const float x = HipsX();
    animator->speed = 0;
    Step(30);
    EXPECT_FLOAT_EQ(HipsX(), x);
    animator->speed = 1;
    Step(30);
    // Only the 30 frames after the restart count. If time had run on while frozen, the hips would
    // be a whole unit further instead of half.
    EXPECT_NEAR(HipsX(), x + 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, FirstStateIsTheDefaultUnlessNamed) {
    animator->AddState("Idle", SlideClip("idle", "Hips", 1, 0, 0));
    animator->AddState("Appear", SlideClip("appear", "Hips", 1, 5, 5));
    // The default is named after both states were added and before the first frame, and it still
    // wins over the first one added.
    animator->defaultState = "Appear";
    Step();
    EXPECT_EQ(animator->GetCurrentStateName(), "Appear");
    EXPECT_FLOAT_EQ(HipsX(), 5);
}

TEST_F(AnimatorTest, PlayOfAnUnknownStateWarnsAndChangesNothing) {
    animator->AddState("Walk", SlideClip("walk", "Hips", 10, 0, 10));
    animator->AddState("Win", SlideClip("win", "Hips", 10, 0, 10));
    Step(30);
    const float before = animator->GetStateTime();
    // The last name is that of the clip, not of the state "Walk", so lookup goes by state name and
    // minds the case.
    for (const char* bad : {"Run", "", "walk"}) {
        // Clearing the log for each name lets the count of 1 prove exactly one warning per call.
        Log::ClearCaptured();
        animator->Play(bad);
        EXPECT_EQ(LogCount("[W] Animator: no state \"" + std::string(bad) + "\""), 1) << bad;
        EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
        EXPECT_FLOAT_EQ(animator->GetStateTime(), before);
    }
    animator->Play("Win");
    EXPECT_EQ(animator->GetCurrentStateName(), "Win");
    // No frame has run since Play, so the switch and the reset to 0 happen inside the call.
    EXPECT_FLOAT_EQ(animator->GetStateTime(), 0);
}

TEST_F(AnimatorTest, NormalizedTimeCountsLoopsAndStopsAtTheEndOfAOneShot) {
    animator->AddState("Walk", SlideClip("walk", "Hips", 1, 0, 1), 1, true);
    animator->AddState("Die", SlideClip("die", "Hips", 1, 0, 3), 1, false);
    // 150 frames are 2.5 s, so the 1 s loop reads 2.5: whole passes before the point, progress
    // within the pass after it.
    Step(150);
    EXPECT_NEAR(animator->GetNormalizedTime(), 2.5f, 1e-3f);
    EXPECT_FALSE(animator->IsFinished());
    animator->Play("Die");
    // 90 frames run half a second past the end of the one-shot, yet its normalized time stops at
    // 1.
    Step(90);
    EXPECT_FLOAT_EQ(animator->GetNormalizedTime(), 1);
    EXPECT_TRUE(animator->IsFinished());
    EXPECT_FLOAT_EQ(HipsX(), 3);  // holds the last pose
}

TEST_F(AnimatorTest, AnimatorsAndClipPlayersJoinTheSystemOfTheirOwnRuntime) {
    // Two runtimes are alive here and the newer one is current. Components made in the older one's
    // scene must still join that scene's system, which picking the current system would get wrong.
    auto other = std::make_unique<Runtime>();  // now the current runtime
    AnimationSystem* theirs = AnimationSystem::Install(*other);
    ASSERT_EQ(AnimationSystem::Current(), theirs);
    auto* mine = runtime().GetSystem<AnimationSystem>();
    Model second(scene(), "Second");
    auto* late = second.root->AddComponent<Animator>();
    late->AddState("Walk", SlideClip("walk", "Hips", 10, 0, 10));
    auto* player = second.root->AddComponent<ClipPlayer>();
    // The fixture's own animator and the late one make two.
    EXPECT_EQ(mine->animatorCount(), 2);
    EXPECT_EQ(mine->clipPlayerCount(), 1);
    EXPECT_EQ(theirs->animatorCount() + theirs->clipPlayerCount(), 0);
    // Stepped by its own runtime while the other is still current.
    Step(30);
    EXPECT_NEAR(second.hips->localPosition().x, 0.5f, 1e-3f);
    // Disabling takes each component off its system's count, without destroying it.
    player->SetEnabled(false);
    late->SetEnabled(false);
    EXPECT_EQ(mine->animatorCount(), 1);
    EXPECT_EQ(mine->clipPlayerCount(), 0);
}

TEST_F(AnimatorTest, SwitchedOffItFreezesAndInactiveItIsNotWalked) {
    animator->AddState("Walk", SlideClip("walk", "Hips", 10, 0, 10));
    Step(30);
    auto* sys = runtime().GetSystem<AnimationSystem>();
    EXPECT_EQ(sys->animatorCount(), 1);
    animator->SetEnabled(false);
    EXPECT_EQ(sys->animatorCount(), 0);
    const float x = HipsX();
    Step(30);
    EXPECT_FLOAT_EQ(HipsX(), x);
    animator->SetEnabled(true);
    Step(30);
    // The half second spent switched off is not made up: the slide goes on from where it stopped.
    EXPECT_NEAR(HipsX(), x + 0.5f, 1e-3f);
    // Deactivating the object takes the animator out of the system just as disabling the component
    // does, and activating it brings it back.
    model->root->SetActive(false);
    EXPECT_EQ(sys->animatorCount(), 0);
    model->root->SetActive(true);
    EXPECT_EQ(sys->animatorCount(), 1);
}

TEST_F(AnimatorTest, PoseIsWrittenAfterUpdateAndBeforeLateUpdate) {
    struct Probe : Component {
        Transform* hips = nullptr;
        float inUpdate = -1, inLate = -1;
        void Update() override { inUpdate = hips->localPosition().x; }
        void LateUpdate() override { inLate = hips->localPosition().x; }
    };
    animator->AddState("Walk", SlideClip("walk", "Hips", 10, 0, 10));
    auto* probe = model->root->AddComponent<Probe>();
    probe->hips = model->hips;
    Step(10);
    // Update still sees the pose of the frame before, and LateUpdate sees the new one. The slide
    // covers one unit a second, so the two differ by one frame's time.
    EXPECT_NEAR(probe->inLate - probe->inUpdate, kFrame, 1e-4f);
}

TEST_F(AnimatorTest, InstallPicksUpAnimatorsEnabledBeforeIt) {
    // The base fixture's versions are called by name, so the new runtime starts without an
    // animation system and the animator below is enabled before there is one.
    test::RuntimeFixture::TearDown();
    test::RuntimeFixture::SetUp();
    Model late(scene());
    auto* a = late.root->AddComponent<Animator>();
    a->AddState("Walk", SlideClip("walk", "Hips", 10, 0, 10));
    AnimationSystem::Install(runtime());
    // A second Install returns the system already there, so calling it twice does not split the
    // animators between two systems.
    EXPECT_EQ(AnimationSystem::Install(runtime()), runtime().GetSystem<AnimationSystem>());
    Step(30);
    EXPECT_NEAR(late.hips->localPosition().x, 0.5f, 1e-3f);
    model.reset();  // belonged to the runtime torn down above
    animator = nullptr;
}

// A small state machine for the flag tests. Each state holds the hips at its own x, from 0 for
// Idle to 3 for Shake, so the pose names the state.
class AnimatorFlags : public AnimatorTest {
protected:
    void SetUp() override {
        AnimatorTest::SetUp();
        animator->AddState("Idle", SlideClip("idle", "Hips", 1, 0, 0));
        animator->AddState("Walk", SlideClip("walk", "Hips", 1, 1, 1));
        animator->AddState("Attack", SlideClip("attack", "Hips", 0.5f, 2, 2), 1, false);
        animator->AddState("Shake", SlideClip("shake", "Hips", 1, 3, 3));
        // The fields are the source state, the target, the flag and the value it must take. An
        // empty source means any state, and an empty flag means the source has played to its end.
        animator->AddTransition({"Idle", "Walk", "Walk", true});
        animator->AddTransition({"Walk", "Idle", "Walk", false});
        animator->AddTransition({"", "Attack", "Attack", true});
        animator->AddTransition({"", "Shake", "Shake", true});
        animator->AddTransition({"Attack", "Walk", "", true});  // back to walking when done
        // One frame enters Idle, the first state added, so each test starts from there.
        Step();
    }
};

TEST_F(AnimatorFlags, FlagChangesDriveTransitions) {
    struct Action {
        const char* flag;  // null: just step frames
        bool value;
        int frames;
        const char* wantState;
        bool wantRestart;  // the state time went back to 0
    };
    // The steps share one animator, so their order matters. The attack ends in Walk while the Walk
    // flag is already false, and setting it false again does nothing. It must go true and then
    // false before Idle is reached.
    const Action script[] = {
        {"Walk", true, 5, "Walk", true},
        {"Walk", true, 5, "Walk", false},     // no change, no transition
        {"Attack", true, 5, "Attack", true},  // from any state
        {"Walk", false, 5, "Attack", false},  // Walk→Idle does not apply in Attack
        {"Attack", false, 1, "Attack", false},
        {"Attack", true, 1, "Attack", false},  // an any-state transition never restarts itself
        {nullptr, false, 40, "Walk", true},    // the one-shot attack finished
        {"Walk", false, 1, "Walk", false},    // already false since step 3: no change
        {"Walk", true, 1, "Walk", false},
        {"Walk", false, 1, "Idle", true},
        {"Shake", true, 1, "Shake", true},
        {"Walk", true, 1, "Shake", false},     // Idle→Walk does not apply in Shake
    };
    int i = 0;
    for (const Action& a : script) {
        const float before = animator->GetStateTime();
        const std::string beforeState = animator->GetCurrentStateName();
        if (a.flag) {
            animator->SetBool(a.flag, a.value);
            EXPECT_EQ(animator->GetBool(a.flag), a.value);
        }
        Step(a.frames);
        EXPECT_EQ(animator->GetCurrentStateName(), a.wantState) << "step " << i;
        // Without a restart the state time grows by the full frame count. The bound sits half a
        // frame lower to absorb rounding: after 5 frames, anything under 4.5 frames of growth
        // counts as a restart. This also catches a state that restarts itself, which the name
        // alone would hide.
        const bool restarted = beforeState != animator->GetCurrentStateName() ||
                               animator->GetStateTime() < before + (a.frames - 0.5f) * kFrame;
        EXPECT_EQ(restarted, a.wantRestart) << "step " << i;
        ++i;
    }
    // A flag nobody has set reads as false.
    EXPECT_FALSE(animator->GetBool("NeverSet"));
}

TEST_F(AnimatorFlags, AFlagRaisedForOneTickPlaysTheWholeAttack) {
    animator->SetBool("Walk", true);
    Step();
    animator->SetBool("Attack", true);
    Step();
    // No transition leaves Attack when its flag drops, so only the end of the clip does. Eleven
    // frames in, the 30-frame attack is still playing; 30 more take it past the end and on to
    // Walk.
    animator->SetBool("Attack", false);
    Step(10);
    EXPECT_EQ(animator->GetCurrentStateName(), "Attack");
    EXPECT_FLOAT_EQ(HipsX(), 2);
    Step(30);
    EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
}

TEST_F(AnimatorTest, HigherLayersOverrideTheirBonesByWeight) {
    // Base: hips slide x 0..10 over 10 s. Layer 1: hips at x 100, arm turned 90 degrees.
    struct Case {
        float weight;
        float wantHipsX;  // after 1 s
        float wantArmY;
    };
    // After one second the base holds the hips at x 1. At weight 0.5 the layer's 100 gives 1 +
    // (100 - 1) * 0.5 = 50.5, and the arm turns half of its 90 degrees.
    const Case cases[] = {{0, 1, 0}, {0.5f, 50.5f, 45}, {1, 100, 90}};
    for (const Case& c : cases) {
        TearDown();  // a fresh runtime per case
        SetUp();
        animator->AddState("Walk", SlideClip("walk", "Hips", 10, 0, 10));
        auto hit = std::make_shared<AnimationClip>("hit");
        hit->Track("Hips").position = {{0, Vec3(100, 0, 0)}};
        hit->Track("Arm").rotation = {{0, Math::Euler(0, 90, 0)}};
        // Both tracks have a single key at time 0, so the length is set by hand.
        hit->length = 1;
        animator->AddState("Attacked", hit, 1, true, 1);
        animator->SetLayerWeight(1, c.weight);
        Step();
        animator->Play("Attacked");  // on its own layer, 1
        // With the single frame before Play this makes 60, so the base clip has run exactly 1 s.
        Step(59);
        EXPECT_EQ(animator->GetCurrentStateName(0), "Walk");
        EXPECT_EQ(animator->GetCurrentStateName(1), "Attacked");
        EXPECT_NEAR(HipsX(), c.wantHipsX, 1e-2f) << "weight " << c.weight;
        EXPECT_NEAR(Math::EulerAngles(model->arm->localRotation()).y, c.wantArmY, 0.1f) << "weight " << c.weight;
        // Bones the layer does not touch keep the base pose.
        EXPECT_FLOAT_EQ(model->spine->localPosition().y, 0.5f);
        EXPECT_FLOAT_EQ(model->hips->localPosition().y, 0);  // the base clip keys hips y at 0
    }
}

TEST_F(AnimatorTest, LayerZeroAlwaysCountsFully) {
    animator->SetLayerWeight(0, 0.2f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1);
    // Naming layer 3 brings the count to four, 0 to 3, and the weight of 2 is cut to 1.
    animator->SetLayerWeight(3, 2);  // adds layers, clamps the weight
    EXPECT_EQ(animator->layerCount(), 4);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(3), 1);
    // Asking for a layer that does not exist gives 0.
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(9), 0);
}

TEST_F(AnimatorTest, CrossFadeBlendsFromTheOldPose) {
    auto idle = std::make_shared<AnimationClip>("idle");
    idle->Track("Hips").position = {{0, Vec3(0, 1, 0)}};
    idle->Track("Arm").position = {{0, Vec3(2, 0.4f, 0)}};  // only idle moves the arm
    idle->length = 1;
    auto walk = std::make_shared<AnimationClip>("walk");
    walk->Track("Hips").position = {{0, Vec3(10, 1, 0)}};
    walk->length = 1;
    animator->AddState("Idle", idle);
    animator->AddState("Walk", walk);
    Step();
    EXPECT_FLOAT_EQ(model->arm->localPosition().x, 2);
    animator->CrossFade("Walk", 1.0f);
    Step(30);
    // Half of the one-second fade has passed, so the hips stand midway between idle's 0 and walk's
    // 10.
    EXPECT_NEAR(HipsX(), 5, 1e-3f);
    EXPECT_NEAR(model->arm->localPosition().x, 1.25f, 1e-3f);  // half way back to rest (0.5)
    // One frame more than the fade still needs, so rounding cannot leave it just short of its end
    // and the exact comparisons hold.
    Step(31);
    EXPECT_FLOAT_EQ(HipsX(), 10);
    EXPECT_FLOAT_EQ(model->arm->localPosition().x, 0.5f);

    // On an idle upper layer the state fades in over the base.
    auto lean = std::make_shared<AnimationClip>("lean");
    lean->Track("Hips").position = {{0, Vec3(20, 1, 0)}};
    lean->length = 1;
    animator->AddState("Lean", lean, 1, true, 1);
    animator->SetLayerWeight(1, 1);
    animator->CrossFade("Lean", 0.5f);
    Step(15);
    // Layer 1 had no state to fade from, so the blend starts at the base pose: a quarter second
    // into the half-second fade, x is midway between 10 and 20.
    EXPECT_NEAR(HipsX(), 15, 1e-3f);
    Step(16);
    EXPECT_FLOAT_EQ(HipsX(), 20);
}

TEST_F(AnimatorTest, EventsFireOncePerPass) {
    struct Case {
        const char* what;
        bool loop;
        float speed;
        float dt;
        int frames;
        int wantAttack;  // event at 0.5
        int wantStep;    // event at 0
    };
    // An event fires when the clip time passes or lands on it. In 2.4 s of looping, 0.5 is met at
    // 0.5 and 1.5, and 0 at 0, 1 and 2. The single long frame covers 2.5 s and ends right on the
    // third 0.5. At speed 0 no time passes, so even the event at 0 stays silent.
    const Case cases[] = {
        {"one shot", false, 1, kFrame, 120, 1, 1},
        {"frames step over the time", false, 1, 0.3f, 5, 1, 1},
        {"frame lands exactly on it", false, 1, 0.25f, 6, 1, 1},
        {"looping, 2.4 s", true, 1, kFrame, 144, 2, 3},
        {"one frame over three passes", true, 10, 0.25f, 1, 3, 3},
        {"frozen", true, 0, kFrame, 60, 0, 0},
    };
    for (const Case& c : cases) {
        TearDown();  // a fresh runtime per case
        SetUp();
        auto clip = SlideClip("attack", "Hips", 1, 0, 1);
        clip->AddEvent(0.5f, "OnAttack").AddEvent(0, "OnStep");
        animator->AddState("Attack", clip, 1, c.loop);
        animator->speed = c.speed;
        auto* a = model->root->AddComponent<EventLog>();
        auto* b = model->root->AddComponent<EventLog>();
        Step(c.frames, c.dt);
        EXPECT_EQ(a->Count("OnAttack"), c.wantAttack) << c.what;
        EXPECT_EQ(a->Count("OnStep"), c.wantStep) << c.what;
        // Comparing the whole lists also checks that both components hear the events in the same
        // order.
        EXPECT_EQ(b->names, a->names) << c.what << ": every component of the object hears it";
    }
}

TEST_F(AnimatorTest, EventsOfAZeroWeightLayerStayQuiet) {
    animator->AddState("Walk", SlideClip("walk", "Hips", 1, 0, 1));
    auto hit = SlideClip("hit", "Arm", 1, 0, 1);
    hit->AddEvent(0.5f, "OnHit");
    animator->AddState("Attacked", hit, 1, true, 1);
    auto* log = model->root->AddComponent<EventLog>();
    animator->Play("Attacked");
    Step(60);
    EXPECT_EQ(log->Count("OnHit"), 0);
    animator->SetLayerWeight(1, 1);
    // These 60 frames are one full pass of the looping 1 s clip, so its event is crossed once
    // wherever the pass begins.
    Step(60);
    EXPECT_EQ(log->Count("OnHit"), 1);
}

TEST_F(AnimatorTest, EventParametersAreReadableDuringDelivery) {
    struct Reader : Component {
        int value = -1;
        void OnAnimationEvent(const std::string&) override {
            if (const AnimationEvent* e = CurrentAnimationEvent()) value = e->intParameter;
        }
    };
    auto clip = SlideClip("arrow", "Hips", 1, 0, 1);
    AnimationEvent e;
    e.time = 0.2f;
    e.name = "GoldMultiplier";
    e.intParameter = 3;
    clip->AddEvent(e);
    animator->AddState("Sweep", clip);
    auto* r = model->root->AddComponent<Reader>();
    // 20 frames reach 0.33 s, past the event at 0.2.
    Step(20);
    EXPECT_EQ(r->value, 3);
    // The current event is set only while it is being delivered, so a receiver that needs its
    // parameters later must copy them.
    EXPECT_EQ(CurrentAnimationEvent(), nullptr);
}

TEST_F(AnimatorTest, ReceiversMayPlayOrDestroyDuringAnEvent) {
    struct Switcher : Component {
        Animator* animator = nullptr;
        bool destroy = false;
        void OnAnimationEvent(const std::string& name) override {
            if (name != "OnAttack") return;
            // This destroys the object, its animator included, while that animator is still
            // handing out events. Nothing of it may be touched once the call returns.
            if (destroy) scene().DestroyImmediate(&gameObject());
            else animator->Play("Idle");
        }
    };
    auto attack = SlideClip("attack", "Hips", 1, 0, 1);
    attack->AddEvent(0.5f, "OnAttack").AddEvent(0.6f, "OnLate");
    animator->AddState("Attack", attack);
    animator->AddState("Idle", SlideClip("idle", "Hips", 1, 7, 7));
    auto* sw = model->root->AddComponent<Switcher>();
    sw->animator = animator;
    auto* log = model->root->AddComponent<EventLog>();
    Step(1, 0.3f);
    Step(1, 0.3f);  // crosses 0.5 and 0.6 in one frame; Idle takes over at 0.5
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
    EXPECT_EQ(log->Count("OnAttack"), 1);
    // The rest of the old clip's events are dropped once a receiver has switched the state, though
    // 0.6 lies in the same frame.
    EXPECT_EQ(log->Count("OnLate"), 0);
    // The pose written in that very frame is already Idle's.
    EXPECT_FLOAT_EQ(HipsX(), 7);

    sw->destroy = true;
    animator->Play("Attack");
    Step(1, 0.3f);
    Step(1, 0.3f);  // 0.6: both events in one frame, but the object goes at the first
    EXPECT_EQ(scene().objectCount(), 0);  // the model's whole tree is gone
}

TEST_F(AnimatorTest, ReceiversMayAddOrReplaceStatesDuringAnEvent) {
    struct Editor : Component {
        Animator* animator = nullptr;
        bool replace = false;
        void OnAnimationEvent(const std::string& name) override {
            if (name != "OnHit") return;
            if (replace) {
                // Adding a state under a name in use replaces it, here while an event of its old
                // clip is being delivered.
                animator->AddState("Attack", SlideClip("other", "Hips", 0.5f, 5, 5), 1, false);
            } else {
                // Enough new states to move the state list.
                for (int i = 0; i < 64; ++i) animator->AddState("Extra" + std::to_string(i), nullptr);
            }
        }
    };
    for (bool replace : {false, true}) {
        TearDown();  // a fresh runtime per case
        SetUp();
        auto attack = SlideClip("attack", "Hips", 0.5f, 0, 1);
        attack->AddEvent(0.4f, "OnHit").AddEvent(0.45f, "OnLate");
        animator->AddState("Attack", attack, 1, false);
        attack.reset();  // the animator holds the only reference
        animator->AddState("Idle", SlideClip("idle", "Hips", 1, 7, 7));
        animator->AddTransition({"Attack", "Idle", "", true, 0, 0});
        auto* editor = model->root->AddComponent<Editor>();
        editor->animator = animator;
        editor->replace = replace;
        auto* log = model->root->AddComponent<EventLog>();
        Step(1, 0.25f);
        // Time goes from 0.25 to 0.55, past the events at 0.4 and 0.45 and the end at 0.5.
        Step(1, 0.3f);  // both events and the end in one frame
        const char* what = replace ? "replaced" : "added";
        EXPECT_EQ(log->Count("OnHit"), 1) << what;
        // The replacement clip has no events, so hearing this one shows that the old clip is kept
        // and its remaining events are still delivered.
        EXPECT_EQ(log->Count("OnLate"), 1) << what;
        EXPECT_EQ(animator->GetCurrentStateName(), "Idle") << what;
        Step(1, 0.1f);
        EXPECT_FLOAT_EQ(HipsX(), 7) << what;
    }
}

TEST_F(AnimatorTest, StatesWithoutAClipDriveNoBone) {
    // "Slide" moves the hips' x from 0 to 1 over 1 s; "Empty" has no clip. `first` plays for
    // 0.5 s, then `second` starts (cross-fading over `fade`) and 0.25 s more pass.
    struct Case {
        const char* what;
        int emptyLayer;
        const char* first;
        const char* second;
        float fade;
        float want;
    };
    // A state without a clip leaves bones to what lies below, or to their rest pose, where the
    // hips' x is 0. The outgoing slide keeps moving during a fade: it reaches 0.75, and half of
    // that is 0.375. Fading in, it has run 0.25 s at half strength, which gives 0.125.
    for (const Case& c : {
             Case{"in place of a slide", 0, "Slide", "Empty", 0, 0},
             Case{"above a slide", 1, "Slide", "Empty", 0, 0.75f},
             Case{"faded in over a slide", 0, "Slide", "Empty", 0.5f, 0.375f},
             Case{"faded out under a slide", 0, "Empty", "Slide", 0.5f, 0.125f},
         }) {
        TearDown();  // a fresh runtime per case
        SetUp();
        animator->AddState("Slide", SlideClip("slide", "Hips", 1, 0, 1));
        animator->AddState("Empty", nullptr, 1, true, c.emptyLayer);
        // An upper layer needs the full weight here, or the case above a slide would pass merely
        // because the layer did not count.
        animator->SetLayerWeight(c.emptyLayer, 1);
        animator->Play(c.first);
        Step(2, 0.25f);
        animator->CrossFade(c.second, c.fade);
        Step(1, 0.25f);
        EXPECT_NEAR(HipsX(), c.want, 1e-4f) << c.what;
    }
}

TEST_F(AnimatorTest, DefaultRigCoversEveryTransformBelow) {
    // The track path starts at Spine although Hips lies between it and the model, so a bone is
    // also found by the tail end of its path.
    animator->AddState("Turn", TurnClip("turn", "Spine/Head", 1, 90));
    Step(30);
    // Hips, Spine, Head and Arm are the four bones; the animator's own object is not one of them.
    EXPECT_EQ(animator->rig().boneCount(), 4);
    EXPECT_NEAR(Math::EulerAngles(model->head->localRotation()).y, 45, 0.5f);
}

}  // namespace
}  // namespace sk
