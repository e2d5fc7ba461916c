// The skeletal fighter on the ground: walking speed, wall turns, falls and deaths, removal
// after the delay, and animation by name.
#include <gmock/gmock.h>

#include "engine/anim/animator.h"
#include "game/core/play_flow.h"
#include "game/core/time_manager.h"
#include "game/fighters/player_attack_melee.h"
#include "throw_world.h"

namespace sk::game {
namespace {

class FighterTest : public test::ThrowWorld {
protected:
    // A landed character standing at `at` (on ground the test has made).
    Player* Standing(const Vec3& at) {
        PlayerThrow* p = Take(1, at);
        return p ? p->GetComponent<Player>() : nullptr;
    }
    GameObject* Target(const Vec3& at) {
        GameObject* o = scene().CreateObject("Target");
        o->transform().SetPosition(at);
        return o;
    }
    bool Listed(Player* p) {
        for (const auto& r : CurrentStage()->playerList)
            if (r.get() == p->GetPlayerThrow()) return true;
        return false;
    }
};

TEST_F(FighterTest, WalksThreeUnitsASecondAheadAndSixBack) {
    Ground(40, 80, -40, 60);
    struct Case {
        float targetZ, speed;
    } cases[] = {{50, 3}, {-35, 6}};
    float x = 45;
    for (const Case& c : cases) {
        x += 10;
        Player* p = Standing(Vec3(x, 0, 10));
        p->Move(Target(Vec3(x, 0, c.targetZ)), 0.5f, nullptr);
        Step();
        const Vec3 start = p->transform().position();
        const float t0 = TimeManager::instance()->GetScaledGameTime();
        Advance(1.0);
        const float t = TimeManager::instance()->GetScaledGameTime() - t0;
        const float moved = glm::length(p->transform().position() - start);
        EXPECT_NEAR(moved / t, c.speed, 0.15f) << c.targetZ;
        EXPECT_EQ(p->currentAnimation(), "Walk");
    }
}

TEST_F(FighterTest, AWalkEndsWithinTheDistanceAndCallsFinish) {
    Ground(40, 80, -10, 30);
    Player* p = Standing(Vec3(60, 0, 10));
    bool finished = false;
    p->Move(Target(Vec3(60, 0, 10.5f)), 5.0f, [&] { finished = true; });
    Advance(0.1);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(p->moveEnemyCo.IsRunning());
}

TEST_F(FighterTest, AWallAheadTurnsTheWalkToOneSide) {
    Ground(30, 90, -10, 40);
    Box(Layers::Structure, Vec3(60, 1, 13), Vec3(40, 2, 0.5f));
    Player* p = Standing(Vec3(60, 0, 10));
    p->Move(Target(Vec3(60, 0, 35)), 0.5f, nullptr);
    Advance(1.2);
    const float side = p->transform().position().x - 60;
    EXPECT_GT(std::abs(side), 0.5f) << "turned along the wall";
    EXPECT_LT(p->transform().position().z, 12.8f) << "never through it";
    Advance(1.0);
    const float later = p->transform().position().x - 60;
    EXPECT_GT(later * side, 0) << "the same side all along";
    EXPECT_GT(std::abs(later), std::abs(side));
}

TEST_F(FighterTest, FallsOffAnEdgeAndWalksOnWhereItLands) {
    Ground(50, 70, 0, 12, 0);
    Ground(50, 70, 12, 40, -1);
    Player* p = Standing(Vec3(60, 0, 10));
    p->Move(Target(Vec3(60, 0, 38)), 0.5f, nullptr);
    bool fell = false;
    ASSERT_TRUE(RunUntil([&] {
        fell = fell || p->currentAnimation() == "Fall";
        return fell && p->currentAnimation() == "Walk";
    }, 3));
    EXPECT_NEAR(p->transform().position().y, -1, 1e-3f);
    EXPECT_TRUE(p->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(p->IsDie());
}

TEST_F(FighterTest, FallingBelowTheWorldEndsInDeathAndThePool) {
    Ground(50, 70, 0, 12, 0);
    Player* p = Standing(Vec3(60, 0, 10));
    bool called = false;
    p->Move(Target(Vec3(60, 0, 38)), 0.5f, [&] { called = true; });
    ASSERT_TRUE(RunUntil([&] { return !p->gameObject().activeSelf(); }, 6));
    EXPECT_FALSE(called);
    EXPECT_FALSE(Listed(p));
    EXPECT_EQ(p->transform().parent(), &Pools()->transform());
}

TEST_F(FighterTest, DieOnceThenLeaveAfterTheFirstDelay) {
    Ground(50, 70, 0, 12, 0);
    Player* p = Standing(Vec3(60, 0, 5));
    p->Die(3);
    p->Die(0);
    Advance(0.2);
    EXPECT_TRUE(Listed(p)) << "the second call changed nothing";
    EXPECT_FALSE(p->GetPlayerThrow()->enabled());
    Advance(3.0);
    EXPECT_FALSE(Listed(p));
    EXPECT_FALSE(p->gameObject().activeSelf());
}

TEST_F(FighterTest, AnOldRemovalDoesNotTakeTheNextUseOfTheObject) {
    Ground(50, 70, 0, 12, 0);
    Player* p = Standing(Vec3(60, 0, 5));
    p->Die(2);
    CurrentStage()->RemovePlayer(p->GetPlayerThrow());  // the stage let it go first
    // Taken again straight away (the pool is first in, first out: make it the next one).
    auto& pool = Pools()->characterPoolAnimIns[101];
    pool = {};
    pool.push_back(&p->gameObject());
    ASSERT_EQ(Take(1, Vec3(60, 0, 6)), p->GetPlayerThrow());
    Advance(2.5);
    EXPECT_TRUE(Listed(p));
    EXPECT_TRUE(p->gameObject().activeSelf());
    EXPECT_FALSE(p->IsDie());
}

TEST_F(FighterTest, AnUnknownAnimationLeavesTheCurrentOnePlaying) {
    PlayerThrow* standard = Take(1, Vec3(60, 0, 5), false);
    auto* p = standard->GetComponent<Player>();
    p->PlayAnimation("Win");
    p->PlayAnimation("NoSuchClip");
    EXPECT_EQ(p->currentAnimation(), "Win");
    EXPECT_TRUE(p->GetAnimator()->IsInState("Win"));
    p->StartJump();
    EXPECT_TRUE(p->GetAnimator()->IsInState("Fall"));
}

}  // namespace
}  // namespace sk::game

namespace sk::game {
namespace {

class RagdollTest : public test::ThrowWorld {
protected:
    // How far the fighter's shadow lies from where the stage light, shone through its ragdoll's
    // root body, meets the ground (top at 0). A shadow may lag a slow body by a few hundredths.
    static float ShadowMiss(Player* p) {
        GameObject* light = PlayFlow::Light();
        const Vec3 dir = light ? light->transform().forward() : Vec3(0, -1, 0);
        const Vec3 body = p->rigidBodyList.front()->transform().position();
        const Vec3 want = body + dir * (body.y / -dir.y);
        return glm::distance(p->shadow->transform().position(), want + Vec3(0, 0.02f, 0));
    }
};

// The shadow is cast from the ragdoll's root body wherever that is: carried by the flight, set
// down on landing, and flung about by a push.
TEST_F(RagdollTest, TheShadowFollowsTheBodyInFlightOnLandingAndThroughAPush) {
    Ground(30, 90, -20, 60);
    PlayerThrow* t = Take(1, Vec3(60, 2, 0));
    auto* p = t->GetComponent<Player>();
    t->Throw(Vec3(60, 0, 12), 10, -8);
    int frames = 0;
    ASSERT_TRUE(RunUntil([&] {
        if (++frames > 2 && t->throwStart) {
            EXPECT_LT(ShadowMiss(p), 0.1f) << "in flight, frame " << frames;
        }
        return frames > 2 && !t->throwStart;
    }, 3));
    Step(3);
    EXPECT_LT(ShadowMiss(p), 0.1f) << "landed";
    p->character->SetActive(true);
    p->Push(Vec3(0, 1500, 400));
    for (int i = 0; i < 30; ++i) {
        Step();
        EXPECT_LT(ShadowMiss(p), 0.1f) << "pushed, frame " << i;
    }
}

TEST_F(RagdollTest, APushFreesTheRagdollAndItsJointsHoldItTogether) {
    Ground(40, 80, -10, 30);
    PlayerThrow* t = Take(1, Vec3(60, 0, 5), false);
    auto* p = t->GetComponent<Player>();
    // The ragdoll model shows only where something shows it (the play model stands in for it).
    p->character->SetActive(true);
    Rigidbody* hips = p->rigidBodyList.front();
    Rigidbody* head = p->rigidBodyList[2];
    const float neck = glm::distance(hips->transform().position(), head->transform().position());
    const Vec3 start = hips->transform().position();
    p->Push(Vec3(0, 1500, 400));
    for (Rigidbody* b : p->rigidBodyList) EXPECT_FALSE(b->isKinematic());
    EXPECT_EQ(hips->maxAngularVelocity(), 50);
    Advance(0.25);
    EXPECT_GT(hips->transform().position().y, start.y + 0.3f) << "thrown up";
    EXPECT_GT(hips->transform().position().z, start.z + 0.1f);
    EXPECT_NEAR(glm::distance(hips->transform().position(), head->transform().position()), neck, 0.1f)
        << "the head stays on its neck";
    Advance(3.0);
    EXPECT_NEAR(glm::distance(hips->transform().position(), head->transform().position()), neck, 0.1f);
    EXPECT_LT(hips->transform().position().y, 1.0f) << "and it falls back to the ground";
}

// Clinging, the shadow lies flat under the fighter on the part; shaken off, it is back on the
// ground under the body at once.
TEST_F(RagdollTest, AClingingFightersShadowRidesThePartUntilItIsShakenOff) {
    Ground(30, 90, -20, 60);
    Enemy* e = MakeEnemy(Vec3(60, 0, 20));
    auto* part = e->transform().Find("Body")->gameObject().GetComponent<EnemyCollider>();
    PlayerThrow* t = Take(1, Vec3(60, 2, 18.5f));
    auto* m = t->GetComponent<PlayerAttackMelee>();
    ASSERT_NE(m, nullptr);
    m->Attack(e, &part->gameObject(), Vec3(0, 0, 1));
    Advance(0.5);
    ASSERT_EQ(part->GetPlayerCount(), 1);
    EXPECT_EQ(m->shadow->transform().localPosition(), Vec3(0));
    EXPECT_LT(glm::distance(m->shadow->transform().position(), m->transform().position()), 1e-4f);
    part->ThrowPlayer();
    for (int i = 0; i < 20; ++i) {
        Step();
        EXPECT_LT(ShadowMiss(m), 0.1f) << "shaken off, frame " << i;
    }
}

}  // namespace
}  // namespace sk::game
