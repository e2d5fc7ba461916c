// Archers and arrows: the walk into range or the shot from where it landed, the count of
// arrows before it leaves, where an arrow aims and how it flies, what it does to what it meets,
// and the body collider that lets an enemy walking into a landed archer knock it out of play.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderers.h"
#include "game/fighters/arrow.h"
#include "game/fighters/character_collider.h"
#include "game/fighters/player_attack_melee.h"
#include "game/fighters/player_attack_range.h"
#include "tests/game/fighters/fighter_world.h"

namespace sk::game {
namespace {

// Distance on the floor plane only: y is left out, so the height of a foot or of an archer placed
// at y 0.5 doesn't count towards range.
float ground(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

class RangeTest : public test::FighterWorld {
protected:
    // Builds a lane with a single enemy at the given z. Its moveSpeed is zeroed before
    // StartEnemies so that it keeps its place and the distances in the tests stay exact; a test
    // that needs a walking enemy has to build its own lane.
    Enemy* Standing(const char* kind, float z) {
        Make(Lane({{kind, {0, 0, z}, 180}}));
        Enemy* e = First();
        e->moveSpeed = 0;
        StartEnemies();
        Advance(0.5);
        return e;
    }
    // The archer is only put in place here. Nothing starts until the test calls OnFloor or Attack
    // on it, so fields such as arrowAmount can still be set first.
    PlayerAttackRange* Archer(const Vec3& at) { return Fighter<PlayerAttackRange>(Take(2, at)); }
    // Fires without the archer's aiming delay or its arrow count. Fire receives only the enemy, so
    // the starting position has to be on the transform before the call.
    GameObject* Shoot(PlayerAttackRange* from, const Vec3& at, Enemy* e) {
        GameObject* a = ArrowQuiver::Take(from->arrow, stage->gameObject());
        a->transform().SetPosition(at);
        a->GetComponent<Arrow>()->Fire(e);
        return a;
    }
};

// The arrow's parts are drawn from fewer meshes than it has parts; what is drawn still spans
// the tip ahead, the fletching behind and both crossed fletches.
TEST_F(RangeTest, AnArrowDrawsItsShaftTipAndBothFletches) {
    Standing("giant", 28);
    GameObject* a = ArrowQuiver::Take(Archer(Vec3(0, 0.5f, 0))->arrow, stage->gameObject());
    // At the origin with no rotation, world coordinates equal the arrow's own, so the bounds below
    // read directly as lengths along its axes.
    a->transform().SetPositionAndRotation(Vec3(0), Math::Identity());
    // The bounds start inverted so that the first vertex replaces both. If nothing were drawn they
    // would stay inverted and the span checks would fail too.
    Vec3 lo(1e9f), hi(-1e9f);
    int drawn = 0;
    for (MeshRenderer* r : a->GetComponentsInChildren<MeshRenderer>()) {
        const Mesh& m = *r->GetComponent<MeshFilter>()->mesh;
        ++drawn;
        for (const Vec3& p : m.positions) {
            // Each vertex goes through its own renderer's matrix because a part may be offset,
            // turned or scaled under the arrow; the 1 in w lets the offset apply.
            const Vec3 w = Vec3(r->transform().localToWorldMatrix() * Vec4(p, 1));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    }
    EXPECT_GE(drawn, 1);
    EXPECT_NEAR(hi.z, 0.56f, 0.02f) << "the tip";
    EXPECT_NEAR(lo.z, -0.43f, 0.02f) << "the fletching";
    // One fletch lies across x, the other across y: each reaches 0.08 out, the shaft 0.025.
    EXPECT_NEAR(hi.x - lo.x, 0.16f, 0.01f);
    EXPECT_NEAR(hi.y - lo.y, 0.16f, 0.01f);
}

// Four fifths of a range of 20 is 16. From z -2 the giant at 28 is 30 away, so the archer walks;
// from z 13 it is 15 away, so it shoots without a step.
TEST_F(RangeTest, WalksUntilWithinFourFifthsOfItsRangeOrShootsFromWhereItLanded) {
    struct Case {
        const char* name;
        float z;
        bool walks;
    };
    for (const Case& c : {Case{"30 units away walks", -2, true}, Case{"15 units away shoots", 13, false}}) {
        SCOPED_TRACE(c.name);
        Enemy* e = Standing("giant", 28);
        PlayerAttackRange* a = Archer(Vec3(0, 0.5f, c.z));
        // The case distances and the 16 below are worked out from this range, so a changed value
        // should stop the test here.
        ASSERT_EQ(a->attackRange, 20);
        a->OnFloor(true);
        EXPECT_TRUE(a->onFloor);
        for (CharacterCollider* col : a->characterColliders) EXPECT_TRUE(col->enabled()) << "feels enemies";
        EXPECT_EQ(a->moveEnemyCo.IsRunning(), c.walks);
        EXPECT_EQ(a->attackCo.IsRunning(), !c.walks);
        if (c.walks) {
            ASSERT_TRUE(RunUntil([&] { return a->attackCo.IsRunning(); }, 8));
            // The walk is measured to the nearest foot rather than to the giant's root, chosen
            // from where the archer stopped.
            GameObject* foot = e->NearestPart(a->transform().position());
            // Within 16 of the foot shifted by the walk's sideways noise (up to 3 units).
            EXPECT_LE(ground(a->transform().position(), foot->transform().position()), 16.0f + 3.1f);
            // The lower bound catches a walk that carries on too close to the giant, the upper one
            // a walk that stops short.
            EXPECT_GE(foot->transform().position().z - a->transform().position().z, 12.5f);
            EXPECT_LE(foot->transform().position().z - a->transform().position().z, 16.1f);
        }
    }
}

TEST_F(RangeTest, ShootsItsArrowsAboutTwoSecondsApartThenLeaves) {
    Enemy* e = Standing("giant", 28);
    // 14 units from the giant is within 16, so there is no walk and the times below count from
    // OnFloor.
    PlayerAttackRange* a = Archer(Vec3(0, 0.5f, 14));
    a->arrowAmount = 2;
    a->OnFloor(false);
    Advance(0.9);
    EXPECT_EQ(a->shotsFired, 0) << "the first arrow leaves a second after the aim";
    Advance(0.2);
    EXPECT_EQ(a->shotsFired, 1);
    // The watch runs from 1.1 s to 3.6 s after landing, which takes in the second shot at about 3
    // s. That arrow may still be in flight at the end, so only one hit is required.
    const std::vector<Hit> hits = WatchHits(e, 2.5);
    EXPECT_EQ(a->shotsFired, 2);
    ASSERT_GE(hits.size(), 1u) << "arrows at a standing giant's head hit it";
    for (const Hit& h : hits) EXPECT_GT(h.amount, 0);
    EXPECT_TRUE(RunUntil([&] { return !InPlay(a->GetPlayerThrow()); }, 1.5)) << "leaves after its last arrow";
    EXPECT_EQ(a->shotsFired, 2);
}

TEST_F(RangeTest, WithNoArrowCountItShootsOn) {
    Standing("giant", 28);
    PlayerAttackRange* a = Archer(Vec3(0, 0.5f, 14));
    a->arrowAmount = 0;
    a->OnFloor(false);
    // With shots at about 1, 3, 5 and 7 s, four have left by 8.5 s.
    Advance(8.5);
    EXPECT_GE(a->shotsFired, 4);
    EXPECT_TRUE(InPlay(a->GetPlayerThrow()));
}

TEST_F(RangeTest, ChangeCharactersFightAsTheirKinds) {
    // A pad's archer (201) starts shooting where it stands; the fire fighter (202) goes for
    // the enemy's foot as a melee fighter does.
    Enemy* e = Standing("giant", 24);
    PlayerThrow* t = Take(1, Vec3(0, 0.5f, 8));
    Fighter<Player>(t)->ChangeCharacter(CharacterChangeType::arrow, 0);
    PlayerAttackRange* archer = nullptr;
    // The change puts a different fighter on the stage, so it is looked up by number in
    // playerList; entries can be empty, hence the check before use.
    for (const auto& r : stage->playerList)
        if (r.get() && r->characterNo == 201) archer = r->GetComponent<PlayerAttackRange>();
    ASSERT_NE(archer, nullptr);
    EXPECT_FALSE(InPlay(t)) << "the thrown character went back to its pool";
    const float hp = e->currentHP;
    Advance(3.5);
    EXPECT_GE(archer->shotsFired, 1);
    EXPECT_LT(e->currentHP, hp);

    PlayerThrow* u = Take(1, Vec3(2, 0.5f, 8));
    Fighter<Player>(u)->ChangeCharacter(CharacterChangeType::fire, 0);
    PlayerAttackMelee* fire = nullptr;
    for (const auto& r : stage->playerList)
        if (r.get() && r->characterNo == 202) fire = r->GetComponent<PlayerAttackMelee>();
    ASSERT_NE(fire, nullptr);
    Advance(0.7);
    EXPECT_TRUE(fire->moveEnemyCo.IsRunning()) << "walking to the giant's foot";
}

TEST_F(RangeTest, HitInFlightIsLostAtOnce) {
    Enemy* e = Standing("giant", 28);
    PlayerAttackRange* a = Archer(Vec3(0, 3, 26));
    // Attack is called without OnFloor before it, as for an archer that touches the enemy while
    // still in the air. It is lost and the giant keeps its full HP.
    a->Attack(e, &e->colliderList.front()->gameObject(), Vec3(0, 0, 1));
    EXPECT_FALSE(InPlay(a->GetPlayerThrow()));
    EXPECT_EQ(e->currentHP, e->totalHP);
}

TEST(ArrowAim, PullsTheAimInToItsDistanceAndArcsEvenWhenLevel) {
    const Vec3 from(0, 1, 0);
    EXPECT_EQ(Arrow::AimPoint(from, Vec3(0, 1, 10), 30), Vec3(0, 1, 10));
    // The offset (0, 30, 40) is 50 long; cut to 25 it is halved, so the rise of 30 becomes 15.
    const Vec3 far = Arrow::AimPoint(from, Vec3(0, 1 + 30, 40), 25);
    EXPECT_NEAR(glm::distance(far, from), 25, 1e-4f);
    EXPECT_NEAR(far.y - from.y, 15, 1e-4f) << "along the line to the head";
    float T = 0;
    // T is an output: 10 units at speed 20 take 0.5 s.
    const Vec3 v = Arrow::StartVelocity(Vec3(0, 0, 10), 20, T);
    EXPECT_FLOAT_EQ(T, 0.5f);
    EXPECT_FLOAT_EQ(v.z, 20);
    EXPECT_FLOAT_EQ(v.y, T) << "level aim still rises: it comes back to the aim height after T";
    // With no flat distance the flight time could come out as 0, and dividing by it would give an
    // infinite or NaN speed.
    const Vec3 up = Arrow::StartVelocity(Vec3(0, 5, 0), 20, T);  // straight above: no flat way
    EXPECT_TRUE(std::isfinite(up.y));
}

TEST_F(RangeTest, AnArrowSticksInThePartItHitsAndHurtsByItsFactor) {
    Enemy* e = Standing("giant", 20);
    PlayerAttackRange* a = Archer(Vec3(0, 0.5f, 0));
    GameObject* shot = Shoot(a, Vec3(0, 3, 8), e);
    auto* arrow = shot->GetComponent<Arrow>();
    ObjectRef ref(shot);
    const float hp = e->currentHP;
    ASSERT_TRUE(RunUntil([&] { return e->currentHP < hp; }, 3));
    EnemyCollider* part = nullptr;
    // The hit arrow hangs somewhere below the part, so the search climbs its parents to the first
    // EnemyCollider, whose damageX scaled the damage.
    for (const Transform* t = shot->transform().parent(); t && !part; t = t->parent())
        part = t->gameObject().GetComponent<EnemyCollider>();
    ASSERT_NE(part, nullptr) << "sticks in the part";
    EXPECT_NEAR(hp - e->currentHP, arrow->damage * part->damageX, 1e-4f);
    // With its collider off, the stuck arrow can't make further contacts while it stays on the
    // part.
    EXPECT_FALSE(shot->GetComponent<Collider>()->enabled());
    Advance(1.8);
    EXPECT_TRUE(shot->activeInHierarchy()) << "stays a while";
    Advance(0.4);
    EXPECT_FALSE(shot->activeInHierarchy()) << "gone 2 s after the hit";
    auto* quiver = stage->GetComponent<ArrowQuiver>();
    ASSERT_NE(quiver, nullptr);
    EXPECT_EQ(quiver->Spare(), 1) << "back in the quiver";
    // The next shot takes it again, ready to fly.
    GameObject* next = Shoot(a, Vec3(0, 3, 8), e);
    // The same object comes back, so whatever the hit changed, such as the disabled collider, must
    // be reset before it flies again.
    EXPECT_EQ(next, shot);
    EXPECT_EQ(quiver->Spare(), 0);
    EXPECT_TRUE(next->GetComponent<Collider>()->enabled());
    // The limit is the HP left after the first hit, so only a second hit can go below it.
    EXPECT_TRUE(RunUntil([&] { return e->currentHP < hp - arrow->damage * part->damageX; }, 3)) << "and hits";
}

TEST_F(RangeTest, AnArrowDropsOffAStructureSinksInWaterAndFallsOnPastTheFloor) {
    struct Case {
        const char* name;
        int layer;
        double gone;  // seconds after the contact; 0: flies on
        bool drops;
    };
    const Case cases[] = {
        {"structure", Layers::Structure, 3, true},
        {"water", Layers::Water, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enemy* e = Standing("giant", 30);
        PlayerAttackRange* a = Archer(Vec3(0, 0.5f, 0));
        GameObject* wall = scene().CreateObject("Wall", &stage->transform());
        wall->layer = c.layer;
        // The wall covers z 13.75 to 14.25 and y -3 to 9, squarely between the shot at z 8 and the
        // giant at 30.
        wall->transform().SetPosition(Vec3(0, 3, 14));
        wall->AddComponent<BoxCollider>()->SetSize(Vec3(12, 12, 0.5f));
        GameObject* shot = Shoot(a, Vec3(0, 3, 8), e);
        ObjectRef ref(shot);
        auto* arrow = shot->GetComponent<Arrow>();
        // The collider going off marks the contact in both cases. A structure also ends the throw
        // and hands the arrow to physics to fall, while in water it stays kinematic with throwed
        // still set.
        ASSERT_TRUE(RunUntil([&] { return !shot->GetComponent<Collider>()->enabled(); }, 2));
        EXPECT_EQ(arrow->throwed, !c.drops);
        EXPECT_EQ(!arrow->rigidBody->isKinematic(), c.drops);
        Advance(c.gone - 0.2);
        // The reference is tested first because the arrow may have been destroyed rather than just
        // deactivated.
        EXPECT_TRUE(ref && shot->activeInHierarchy());
        Advance(0.4);
        EXPECT_FALSE(ref && shot->activeInHierarchy());
        EXPECT_EQ(e->currentHP, e->totalHP);
        // The wall is removed and a step run before the next case, so that it can't stand in the
        // way of the next shot.
        scene().Destroy(wall);
        Step();
    }
}

TEST_F(RangeTest, AnEnemyWalkingIntoALandedArcherKnocksItOutOfPlay) {
    // Built without Standing, which would stop the goblin. It starts 8 units from the archer,
    // inside shooting range, so the archer stays put and the goblin closes the gap.
    Make(Lane({{"goblin", {0, 0, 14}, 180}}));
    StartEnemies();
    PlayerAttackRange* a = Archer(Vec3(0, 0.5f, 6));
    a->arrowAmount = 0;  // only the contact can take it out of play
    a->OnFloor(false);
    EXPECT_TRUE(RunUntil([&] { return !InPlay(a->GetPlayerThrow()); }, 10));
    // The goblin walks towards lower z, so anything above 4 means it got at most 2 units beyond
    // the archer's z of 6.
    EXPECT_GT(First()->transform().position().z, 6.0f - 2.0f) << "at the goblin's touch, not past it";
}

}  // namespace
}  // namespace sk::game
