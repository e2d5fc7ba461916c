// Close fighters: the blows of a clinging fighter (how many, how far apart, how hard, which
// counts as an eye hit), clinging to a part that moves, dropping off when done or when the
// enemy dies, and the walk to the enemy's foot after a landing on the floor.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "game/effects/effect_manager.h"
#include "game/fighters/character_collider.h"
#include "game/fighters/player_attack_melee.h"
#include "tests/game/fighters/fighter_world.h"

namespace sk::game {
namespace {

class MeleeTest : public test::FighterWorld {
protected:
    // A giant standing still at z 20, started (full hit points).
    Enemy* Giant(float z = 20) {
        Make(Lane({{"giant", {0, 0, z}, 180}}));
        Enemy* e = First();
        e->moveSpeed = 0;
        StartEnemies();
        Advance(0.5);
        return e;
    }
    // A melee fighter put beside `part` and clinging to it as the flight's hit would leave it.
    // Its first blow lands at once.
    PlayerAttackMelee* Cling(Enemy* e, EnemyCollider* part, int attack = 10, float attackTime = 5) {
        const Vec3 at = part->transform().position() + Vec3(0, 0, -1.5f);
        PlayerThrow* t = Take(1, at);
        auto* m = Fighter<PlayerAttackMelee>(t);
        m->attack = attack;
        m->attackTime = attackTime;
        m->Attack(e, &part->gameObject(), Vec3(0, 0, 1));
        return m;
    }
};

bool under(const Transform& t, const Transform& ancestor) {
    for (const Transform* p = t.parent(); p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

TEST_F(MeleeTest, BlowsComeAttackTimesOverTheAttackTimeAndOnlyTheFirstIsAnEyeHit) {
    struct Case {
        const char* name;
        int attack;
        float attackTime;
        bool weakSpot;
        int blows;
        float gap;
    };
    const Case cases[] = {
        {"ten blows on the weak spot", 10, 5, true, 10, 0.5f},
        {"three blows on the body", 3, 5, false, 3, 5.0f / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enemy* e = Giant();
        EnemyCollider* part = Part(e, [&](float x) { return c.weakSpot ? x > 1 : x == 1; });
        ASSERT_NE(part, nullptr);
        const float full = e->currentHP;
        const double start = clock().unscaledTime;
        PlayerAttackMelee* m = Cling(e, part, c.attack, c.attackTime);
        EXPECT_EQ(part->GetPlayerCount(), 1);
        EXPECT_TRUE(under(m->transform(), part->transform())) << "hangs from the part it hit";

        std::vector<Hit> hits;
        if (e->currentHP < full) hits.push_back({start, full - e->currentHP});
        bool eyePauseAfterFirst = e->attacked, eyePauseLater = false;
        float last = e->currentHP;
        while (clock().unscaledTime < start + c.attackTime + 0.5) {
            Step();
            if (e->currentHP < last - 1e-4f) hits.push_back({clock().unscaledTime, last - e->currentHP});
            last = e->currentHP;
            // An eye hit pauses for a second: past 1.1 s after the first, only a later eye hit
            // could still hold the pause.
            if (!hits.empty() && clock().unscaledTime > hits.front().at + 1.1) eyePauseLater = eyePauseLater || e->attacked;
        }
        ASSERT_EQ(static_cast<int>(hits.size()), c.blows);
        for (const Hit& h : hits) EXPECT_NEAR(h.amount, part->damageX, 1e-4f);
        for (size_t i = 1; i < hits.size(); ++i) EXPECT_NEAR(hits[i].at - hits[i - 1].at, c.gap, 1.0 / 60 + 1e-3);
        EXPECT_EQ(eyePauseAfterFirst, c.weakSpot);
        EXPECT_FALSE(eyePauseLater);

        // Done: drops off within a second and leaves play.
        EXPECT_TRUE(RunUntil([&] { return !InPlay(m->GetPlayerThrow()); }, 1.1));
        EXPECT_EQ(part->GetPlayerCount(), 0);
    }
}

TEST_F(MeleeTest, StrikeArithmeticCoversTheEdges) {
    struct Case {
        int attack;
        float attackTime, damageX;
        int count;
        float interval, damage;
    };
    const Case cases[] = {
        {10, 5, 3, 10, 0.5f, 3},
        {3, 5, 1, 3, 5.0f / 3.0f, 1},
        {20, 5, 0.8f, 20, 0.25f, 0.8f},
        {0, 5, 1, 0, 0, 0},    // no attack, no blows (and no division by zero)
        {-4, 5, 1, 0, 0, 0},
        {4, 0, 2, 4, 0, 2},    // no time: every blow at once
    };
    for (const Case& c : cases) {
        const auto s = PlayerAttackMelee::StrikesFor(c.attack, c.attackTime, c.damageX);
        EXPECT_EQ(s.count, c.count) << c.attack << " in " << c.attackTime;
        EXPECT_NEAR(s.interval, c.interval, 1e-5f);
        EXPECT_NEAR(s.damage, c.damage, 1e-5f);
    }
}

TEST_F(MeleeTest, AThrownFighterClingsToThePartItHitsAndMovesWithIt) {
    Make(Lane({{"giant", {0, 0, 14}, 180}}));
    Enemy* e = First();
    StartEnemies();
    Advance(0.5);
    GameObject* body = &Part(e, [](float x) { return x == 1; })->gameObject();
    PlayerThrow* t = Take(1, Vec3(0, 2, 4), true);
    t->Throw(body->transform().position(), 10, -8);
    ASSERT_TRUE(RunUntil([&] { return !t->throwStart; }, 3));
    EnemyCollider* held = nullptr;
    for (EnemyCollider* c : e->colliderList)
        if (c->GetPlayerCount() > 0) held = c;
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(under(t->transform(), held->transform()));
    EXPECT_LT(e->currentHP, e->totalHP);
    // The giant walks on, swinging the part; the fighter keeps its place on the part.
    const Vec3 enemyFrom = e->transform().position();
    const Vec3 onPart = held->transform().InverseTransformPoint(t->transform().position());
    Advance(2.0);
    ASSERT_GT(glm::distance(e->transform().position(), enemyFrom), 0.5f);
    EXPECT_LT(glm::distance(held->transform().InverseTransformPoint(t->transform().position()), onPart), 1e-3f);
}

TEST_F(MeleeTest, StopsStrikingWhenTheEnemyDiesAndDropsOff) {
    Enemy* e = Giant();
    EnemyCollider* part = Part(e, [](float x) { return x == 1; });
    e->currentHP = 3.5f;
    PlayerAttackMelee* m = Cling(e, part);
    EXPECT_FLOAT_EQ(e->currentHP, 2.5f) << "the first blow lands at once";
    const std::vector<Hit> hits = WatchHits(e, 3.0);
    EXPECT_EQ(hits.size(), 3u) << "the fourth blow kills; there is no fifth";
    EXPECT_TRUE(e->IsDie());
    EXPECT_FALSE(InPlay(m->GetPlayerThrow()));
}

TEST_F(MeleeTest, OnTheFloorItWaitsThenWalksToTheNearestFootAndLeavesThere) {
    Enemy* e = Giant(20);
    PlayerThrow* t = Take(1, Vec3(0, 2, 2), true);
    t->Throw(Vec3(0, 0, 6), 10, -8);
    ASSERT_TRUE(RunUntil([&] { return !t->throwStart; }, 3));
    auto* m = Fighter<PlayerAttackMelee>(t);
    EXPECT_TRUE(m->onFloor);
    EXPECT_NEAR(m->transform().position().y, 0, 1e-3f) << "stands on the floor";
    for (CharacterCollider* c : m->characterColliders) EXPECT_FALSE(c->enabled());
    Advance(0.4);
    EXPECT_FALSE(m->moveEnemyCo.IsRunning());
    Advance(0.2);
    EXPECT_TRUE(m->moveEnemyCo.IsRunning());
    GameObject* foot = e->NearestPart(m->transform().position());
    Vec3 lastSeen = m->transform().position();
    ASSERT_TRUE(RunUntil([&] {
        if (InPlay(t)) lastSeen = m->transform().position();
        return !InPlay(t);
    }, 10));
    EXPECT_NEAR(lastSeen.z, foot->transform().position().z, 0.6f) << "left play at the foot";
}

TEST_F(MeleeTest, AnEnemyFarBehindSendsTheFighterAway) {
    Giant(8);
    PlayerThrow* t = Take(1, Vec3(0, 0.5f, 34));
    auto* m = Fighter<PlayerAttackMelee>(t);
    const size_t puffs = EffectManager::instance()->EffectPool[EffectManager::EffectType::CharacterMelee01Die].size();
    m->OnFloor(true);
    Advance(0.4);
    EXPECT_TRUE(InPlay(t));
    Advance(0.3);
    EXPECT_FALSE(InPlay(t));
    EXPECT_FALSE(m->moveEnemyCo.IsRunning());
    EXPECT_LT(EffectManager::instance()->EffectPool[EffectManager::EffectType::CharacterMelee01Die].size(), puffs)
        << "leaves with its puff";
}

TEST_F(MeleeTest, AFighterBackFromItsPoolCarriesNoWalkAndNoBlowsOfItsLastUse) {
    Enemy* e = Giant(30);
    GameObject* goal = scene().CreateObject("Goal");
    goal->transform().SetPosition(Vec3(0, 0, 10));
    GameObject* aside = scene().CreateObject("Aside");
    aside->transform().SetPosition(Vec3(6, 0, 10));
    // Four walk toward the goal; the second dies on the way and the last is sent elsewhere: the
    // others walk on, each walk ends once, and an ended walk's finish never runs.
    PlayerThrow* t[4];
    PlayerAttackMelee* w[4];
    int finished[4] = {0, 0, 0, 0};
    int redirected = 0;
    for (int i = 0; i < 4; ++i) {
        t[i] = Take(1, Vec3(-3.0f + 2.0f * static_cast<float>(i), 0, 2));
        w[i] = Fighter<PlayerAttackMelee>(t[i]);
        w[i]->Move(goal, 0.5f, [&finished, i] { ++finished[i]; });
    }
    Advance(0.3);
    w[1]->Die(0);
    w[3]->Move(aside, 0.5f, [&redirected] { ++redirected; });
    Advance(0.1);
    ASSERT_FALSE(InPlay(t[1]));
    EXPECT_FALSE(w[1]->moveEnemyCo.IsRunning());
    float z[4];
    for (int i = 0; i < 4; ++i) z[i] = w[i]->transform().position().z;
    Advance(0.3);
    for (int i : {0, 2, 3}) EXPECT_GT(w[i]->transform().position().z, z[i] + 0.5f) << "walker " << i;

    // Back from the pool, the one that died stands where it is put.
    auto takeBack = [&](PlayerThrow* gone) {
        for (int n = 0; n < 100; ++n) {
            GameObject* o = CharacterList::instance()->GetCharacter(1, false);
            if (o != &gone->gameObject()) continue;
            o->transform().SetParent(&stage->transform(), true);
            o->SetActive(true);
            o->transform().SetPositionAndRotation(Vec3(4, 0, 4), Math::Identity());
            gone->Ready();
            stage->AddPlayer(gone);
            return true;
        }
        return false;
    };
    ASSERT_TRUE(takeBack(t[1]));
    Advance(0.5);
    EXPECT_LT(glm::distance(w[1]->transform().position(), Vec3(4, 0, 4)), 1e-3f) << "no walk of its last use";
    EXPECT_FALSE(w[1]->moveEnemyCo.IsRunning());
    ASSERT_TRUE(RunUntil([&] { return finished[0] > 0 && finished[2] > 0 && redirected > 0; }, 4));
    Advance(0.2);
    EXPECT_EQ(finished[0], 1);
    EXPECT_EQ(finished[1], 0);
    EXPECT_EQ(finished[2], 1);
    EXPECT_EQ(finished[3], 0);
    EXPECT_EQ(redirected, 1);

    // One released by the stage in the middle of its blows strikes no more in its next use.
    EnemyCollider* part = Part(e, [](float x) { return x == 1; });
    PlayerAttackMelee* m = Cling(e, part);
    Advance(0.6);
    const float hp = e->currentHP;
    ASSERT_LT(hp, e->totalHP);
    stage->RemovePlayer(m->GetPlayerThrow());
    ASSERT_TRUE(takeBack(m->GetPlayerThrow()));
    EXPECT_TRUE(WatchHits(e, 1.5).empty()) << "no blows of its last use";
}

}  // namespace
}  // namespace sk::game
