// Skill units: what a bomb, a log, a frost and a slow unit do when they hit an enemy, when they
// land on the floor and when they are told to die; a log's single hit and its ride on the enemy.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "game/core/play_flow.h"
#include "game/effects/effect_manager.h"
#include "game/fighters/player_skill.h"
#include "game/fighters/player_skill_status.h"
#include "tests/game/fighters/fighter_world.h"

namespace sk::game {
namespace {

using Fx = EffectManager::EffectType;

class SkillTest : public test::FighterWorld {
protected:
    Enemy* Standing() {
        Make(Lane({{"giant", {0, 0, 20}, 180}}));
        Enemy* e = First();
        e->moveSpeed = 0;
        StartEnemies();
        Advance(0.5);
        return e;
    }
    size_t Pooled(Fx type) { return EffectManager::instance()->EffectPool[type].size(); }
};

// Unit numbers of the catalogue: 3 bomb, 4 log, 5 frost, 6 slow.
struct Unit {
    const char* name;
    int no;
    Fx effect;
};
const Unit kUnits[] = {
    {"bomb", 3, Fx::BombExplosion},
    {"log", 4, Fx::LogHit},
    {"frost", 5, Fx::Frozen},
    {"slow", 6, Fx::Slow},
};

TEST_F(SkillTest, HittingAnEnemyOnItsWeakSpot) {
    struct Expect {
        float damage;     // times the part's factor
        bool eyeHit, frozen, slowed;
        double leaves;    // seconds after the hit
    };
    const Expect expect[] = {
        {30, true, false, false, 0},  // bomb: blast on the enemy
        {20, true, false, false, 3},  // log: sticks for attachTime
        {0, false, true, false, 0},   // frost
        {0, false, false, true, 0},   // slow
    };
    for (size_t i = 0; i < std::size(kUnits); ++i) {
        const Unit& u = kUnits[i];
        const Expect& x = expect[i];
        SCOPED_TRACE(u.name);
        Enemy* e = Standing();
        EnemyCollider* weak = Part(e, [](float f) { return f > 1; });
        ASSERT_NE(weak, nullptr);
        PlayerThrow* t = Take(u.no, weak->transform().position() + Vec3(0, 0, -1));
        const size_t pooled = Pooled(u.effect);
        t->GetPlayerBase()->Attack(e, &weak->gameObject(), Vec3(0, 0, 1));
        EXPECT_NEAR(e->totalHP - e->currentHP, x.damage * weak->damageX, 1e-3f);
        EXPECT_EQ(e->attacked, x.eyeHit);
        EXPECT_EQ(e->frozen, x.frozen);
        EXPECT_EQ(e->slow, x.slowed);
        EXPECT_EQ(Pooled(u.effect), pooled - 1) << "shows its effect";
        if (x.leaves == 0) {
            EXPECT_FALSE(InPlay(t));
        } else {
            Advance(x.leaves - 0.1);
            EXPECT_TRUE(InPlay(t));
            Advance(0.2);
            EXPECT_FALSE(InPlay(t));
        }
    }
}

TEST_F(SkillTest, LandingOnTheFloor) {
    // bomb: blast, gone, no damage even beside the enemy; log: its hit, gone after attachTime;
    // frost and slow: stay where they landed.
    const double leaves[] = {0, 3, -1, -1};
    for (size_t i = 0; i < std::size(kUnits); ++i) {
        const Unit& u = kUnits[i];
        SCOPED_TRACE(u.name);
        Enemy* e = Standing();
        PlayerThrow* t = Take(u.no, e->transform().position() + Vec3(1.5f, 0.3f, -1.5f));
        const size_t pooled = Pooled(u.effect);
        t->GetPlayerBase()->OnFloor(true);
        EXPECT_EQ(Pooled(u.effect), leaves[i] >= 0 ? pooled - 1 : pooled);
        if (leaves[i] == 0) { EXPECT_FALSE(InPlay(t)); }
        Advance(std::max(leaves[i], 0.0) + 0.1 + (leaves[i] < 0 ? 4 : 0));
        EXPECT_EQ(InPlay(t), leaves[i] < 0);
        EXPECT_EQ(e->currentHP, e->totalHP);
    }
}

TEST_F(SkillTest, BombsAndLogsIgnoreDieAndFrostAndSlowLeave) {
    const bool leaves[] = {false, false, true, true};
    for (size_t i = 0; i < std::size(kUnits); ++i) {
        SCOPED_TRACE(kUnits[i].name);
        Standing();
        PlayerThrow* t = Take(kUnits[i].no, Vec3(0, 3, 5));
        t->GetPlayerBase()->Die(3);
        EXPECT_EQ(t->GetPlayerBase()->IsDie(), leaves[i]);
        Advance(2.9);
        EXPECT_TRUE(InPlay(t));
        Advance(0.2);
        EXPECT_EQ(InPlay(t), !leaves[i]);
    }
}

TEST_F(SkillTest, ALogHitsOnceAndRidesTheEnemy) {
    Make(Lane({{"giant", {0, 0, 20}, 180}}));
    Enemy* e = First();
    StartEnemies();
    Advance(1.5);
    EnemyCollider* body = Part(e, [](float f) { return f == 1; });
    PlayerThrow* t = Take(4, body->transform().position() + Vec3(0, 0, -1));
    auto* log = Fighter<PlayerSkillLog>(t);
    log->Attack(e, &body->gameObject(), Vec3(0, 0, 1));
    const float hp = e->currentHP;
    EXPECT_NEAR(e->totalHP - hp, log->damage, 1e-3f);
    log->Attack(e, &body->gameObject(), Vec3(0, 0, 1));
    EXPECT_EQ(e->currentHP, hp) << "a second contact does nothing";
    const Vec3 onPart = body->transform().InverseTransformPoint(t->transform().position());
    const Vec3 from = e->transform().position();
    Advance(2.5);
    ASSERT_GT(glm::distance(e->transform().position(), from), 0.3f);
    EXPECT_LT(glm::distance(body->transform().InverseTransformPoint(t->transform().position()), onPart), 1e-3f);
    Advance(0.6);
    EXPECT_FALSE(InPlay(t));
    // Reused from the pool, it hits again.
    PlayerThrow* again = Take(4, Vec3(0, 3, 5));
    EXPECT_FALSE(Fighter<PlayerSkillLog>(again)->attackFinish);
}

// A skill unit's shadow lies on the floor where the stage light meets it through the unit (a
// bomb's or a log's visual, a frost or slow unit's body), and follows the unit when it moves.
TEST_F(SkillTest, ASkillUnitsShadowLiesOnTheFloorBelowIt) {
    Standing();
    for (const Unit& u : kUnits) {
        SCOPED_TRACE(u.name);
        PlayerThrow* t = Take(u.no, Vec3(-2, 1.5f, 6));
        auto* light = Fighter<PlayerSkill>(t);
        auto* full = Fighter<Player>(t);
        GameObject* shadow = light ? light->shadow : full->shadow;
        ASSERT_NE(shadow, nullptr);
        auto miss = [&] {
            GameObject* sun = PlayFlow::Light();
            const Vec3 dir = sun ? sun->transform().forward() : Vec3(0, -1, 0);
            const Vec3 from = light ? light->renderObject->transform().position() : full->rigidBodyList.front()->transform().position();
            const Vec3 want = from + dir * (from.y / -dir.y) + Vec3(0, 0.02f, 0);
            return glm::distance(shadow->transform().position(), want);
        };
        Step();
        EXPECT_LT(miss(), 0.05f);
        t->transform().SetPosition(Vec3(2, 1, 9));
        Step();
        EXPECT_LT(miss(), 0.05f) << "moved";
    }
}

TEST_F(SkillTest, OnAStructureAFrostUnitDiesAndABombExplodes) {
    Standing();
    GameObject* wall = scene().CreateObject("Wall", &stage->transform());
    wall->layer = Layers::Structure;
    wall->transform().SetPosition(Vec3(0, 2, 8));
    wall->AddComponent<BoxCollider>()->SetSize(Vec3(8, 4, 0.5f));
    PlayerThrow* frost = Take(5, Vec3(-1, 2, 2), true);
    PlayerThrow* bomb = Take(3, Vec3(1, 2, 2), true);
    const size_t blasts = Pooled(Fx::BombExplosion);
    frost->Throw(Vec3(-1, 2, 12), 10, -8);
    bomb->Throw(Vec3(1, 2, 12), 10, -8);
    ASSERT_TRUE(RunUntil([&] { return !frost->throwStart && !bomb->throwStart; }, 2));
    EXPECT_TRUE(frost->GetPlayerBase()->IsDie());
    EXPECT_FALSE(InPlay(bomb));
    EXPECT_EQ(Pooled(Fx::BombExplosion), blasts - 1);
}

}  // namespace
}  // namespace sk::game
