// The character pools: first in, first out; growth only when dry; the numbers objects carry;
// reused characters start clean.
#include <gmock/gmock.h>

#include "engine/render/crowd.h"
#include "engine/render/renderers.h"
#include "game/throw/character.h"
#include "throw_world.h"

namespace sk::game {
namespace {

TEST(CharacterPoolListTest, FirstInFirstOutAcrossTheRingsGrowth) {
    CharacterPoolList list;
    std::vector<GameObject*> fake(40);
    for (size_t i = 0; i < fake.size(); ++i) fake[i] = reinterpret_cast<GameObject*>(0x1000 + i * 16);
    // Half in, a few out, the rest in: the ring wraps and then grows with the order kept.
    for (int i = 0; i < 12; ++i) list.push_back(fake[i]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list.pop_front(), fake[i]);
    for (int i = 12; i < 40; ++i) list.push_back(fake[i]);
    EXPECT_EQ(list.size(), 35);
    for (int i = 5; i < 40; ++i) EXPECT_EQ(list.pop_front(), fake[i]);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.pop_front(), nullptr);
}

class PoolTest : public test::ThrowWorld {};

TEST_F(PoolTest, PoolsAreBuiltFromTheCatalogue) {
    CharacterList* pools = Pools();
    ASSERT_EQ(pools->CharacterAmount(), 6);
    for (int no = 1; no <= 6; ++no) {
        EXPECT_EQ(pools->characterPool[no].size(), 10 - 1) << no << ": one sits on its launcher seat";
        EXPECT_EQ(pools->characterPoolAnimIns[no + 100].size(), 30) << no;
    }
    EXPECT_EQ(pools->characterPool[201].size(), 30);
    EXPECT_EQ(pools->characterPool[202].size(), 30);
    EXPECT_EQ(pools->InstantiatedCount(), 6 * 40 + 2 * 30);
    // Parked: inactive children of the pools' object, each carrying its number.
    GameObject* o = pools->characterPoolAnimIns[103].at(0);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(o->transform().parent(), &pools->transform());
    EXPECT_EQ(o->GetComponent<PlayerThrow>()->GetCharacterNo(), 103);
    EXPECT_EQ(pools->GetSpawnTime(1), 3.0f);
    EXPECT_EQ(pools->GetSpawnTime(0), 10.0f);
    EXPECT_EQ(pools->GetSpawnTime(7), 10.0f);
    EXPECT_EQ(pools->GetCharacter(7, true), nullptr);
    EXPECT_EQ(pools->GetCharacter(300, false), nullptr);
}

TEST_F(PoolTest, TakesInstantiateNothingUntilThePoolIsDry) {
    CharacterList* pools = Pools();
    const int made = pools->InstantiatedCount();
    std::vector<GameObject*> taken;
    for (int i = 0; i < 30; ++i) taken.push_back(pools->GetCharacter(1, true));
    EXPECT_EQ(pools->InstantiatedCount(), made);
    for (GameObject* o : taken) EXPECT_EQ(o->GetComponent<PlayerThrow>()->GetCharacterNo(), 101);
    GameObject* fresh = pools->GetCharacter(1, true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(pools->InstantiatedCount(), made + 1);
    EXPECT_EQ(fresh->GetComponent<PlayerThrow>()->GetCharacterNo(), 1) << "numbered as asked";
    // It is of the instanced form and goes back to the instanced pool, not the standard one.
    EXPECT_NE(fresh->GetComponentInChildren<CrowdCharacter>(true), nullptr);
    pools->ReleaseCharacter(fresh, 1);
    EXPECT_EQ(pools->characterPool[1].size(), 10 - 1);  // the seat's one is still out
    EXPECT_EQ(pools->characterPoolAnimIns[101].size(), 1);
}

TEST_F(PoolTest, ALongFightWithADryInstancedPoolMakesOneObjectNotOnePerThrow) {
    CharacterList* pools = Pools();
    while (!pools->characterPoolAnimIns[101].empty()) pools->GetCharacter(1, true);
    const int made = pools->InstantiatedCount();
    for (int cycle = 0; cycle < 20; ++cycle) {
        GameObject* o = pools->GetCharacter(1, true);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetComponent<PlayerThrow>()->GetCharacterNo(), 1) << "keeps the number it was asked for";
        pools->ReleaseCharacter(o, o->GetComponent<PlayerThrow>()->GetCharacterNo());
    }
    EXPECT_EQ(pools->InstantiatedCount(), made + 1);
    EXPECT_EQ(pools->characterPool[1].size(), 10 - 1);
    // A seat's standard takes, even past the standard pool's end, never get the instanced form.
    for (int i = 0; i < 12; ++i) {
        GameObject* o = pools->GetCharacter(1, false);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetComponentInChildren<CrowdCharacter>(true), nullptr) << i;
    }
}

// A warmed pool holds what was asked, made once; one taken before the new ones park stays in
// play, the rest park.
TEST_F(PoolTest, WarmingFillsThePoolAndATakenNewcomerIsNotParked) {
    CharacterList* pools = Pools();
    while (!pools->characterPoolAnimIns[102].empty()) pools->GetCharacter(2, true);
    const int made = pools->InstantiatedCount();
    pools->Warm(2, 5, true);
    pools->Warm(2, 5, true);
    EXPECT_EQ(pools->InstantiatedCount(), made + 5);
    ASSERT_EQ(pools->characterPoolAnimIns[102].size(), 5);
    PlayerThrow* taken = Take(2, Vec3(60, 3, 0));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetCharacterNo(), 102) << "from the warmed instanced pool";
    Advance(0.5);
    EXPECT_TRUE(taken->gameObject().activeSelf());
    for (int i = 0; i < pools->characterPoolAnimIns[102].size(); ++i)
        EXPECT_FALSE(pools->characterPoolAnimIns[102].at(i)->activeSelf()) << i;
}

TEST_F(PoolTest, ReleasedObjectsComeBackInTheirOrder) {
    CharacterList* pools = Pools();
    std::vector<GameObject*> all;
    while (!pools->characterPool[202].empty()) all.push_back(pools->GetCharacter(202, false));
    pools->ReleaseCharacter(all[7], 202);
    pools->ReleaseCharacter(all[3], 202);
    EXPECT_EQ(pools->GetCharacter(202, false), all[7]);
    EXPECT_EQ(pools->GetCharacter(202, false), all[3]);
    // Without an instanced form the flag makes no difference.
    pools->ReleaseCharacter(all[5], 202);
    EXPECT_EQ(pools->GetCharacter(202, true), all[5]);
}

TEST_F(PoolTest, AReleasedCharacterIsResetAndDrawsNoOldTrail) {
    PlayerThrow* p = Take(1, Vec3(60, 3, 0));
    p->Throw(Vec3(60, 3, 10), 10, -8);
    Advance(0.4);
    ASSERT_GT(p->trail->pointCount(), 0) << "a throw streaks";
    CurrentStage()->RemovePlayer(p);
    EXPECT_EQ(p->trail->pointCount(), 0);
    EXPECT_FALSE(p->throwStart);
    EXPECT_FALSE(p->dummy->gameObject().activeSelf());
    EXPECT_EQ(p->dummy->transform().parent(), &p->transform());
    EXPECT_EQ(p->dummy->transform().localPosition(), p->dummyInitPos);
    EXPECT_EQ(Pools()->characterPoolAnimIns[101].at(Pools()->characterPoolAnimIns[101].size() - 1), &p->gameObject());
    // Taken again from elsewhere, it starts without a streak from its old place.
    Pools()->characterPoolAnimIns[101] = {};
    Pools()->characterPoolAnimIns[101].push_back(&p->gameObject());
    PlayerThrow* again = Take(1, Vec3(-60, 3, 0));
    ASSERT_EQ(again, p);
    Step();
    EXPECT_LE(again->trail->pointCount(), 1);
}

// What held a character in one use lets go when it goes back: taken again, it is a new object
// to every Ref made before, and a removal its death scheduled does not take out the next use.
TEST_F(PoolTest, RefsFromAUseResolveToNoneOnceTheCharacterIsBack) {
    PlayerThrow* p = Take(1, Vec3(60, 3, 0));
    const Ref<PlayerThrow> held(p);
    const ObjectRef heldObject(&p->gameObject());
    const Ref<Player> fighter(p->GetComponent<Player>());
    ASSERT_TRUE(fighter);
    fighter->Die(0.5f);
    CurrentStage()->RemovePlayer(p);
    EXPECT_EQ(held.get(), nullptr);
    EXPECT_EQ(heldObject.get(), nullptr);
    EXPECT_EQ(fighter.get(), nullptr);
    Pools()->characterPoolAnimIns[101] = {};
    Pools()->characterPoolAnimIns[101].push_back(&p->gameObject());
    PlayerThrow* again = Take(1, Vec3(-60, 3, 0));
    ASSERT_EQ(again, p);
    EXPECT_EQ(held.get(), nullptr);
    EXPECT_EQ(Ref<PlayerThrow>(again).get(), again);
    Advance(1);
    bool inPlay = false;
    for (const auto& r : CurrentStage()->playerList) inPlay = inPlay || r.get() == again;
    EXPECT_TRUE(inPlay) << "the old death's removal found nothing to remove";
}

TEST_F(PoolTest, TheNotReadyLookComesAndGoes) {
    PlayerThrow* p = Take(1, Vec3(60, 3, 0), false);
    auto* fighter = p->GetComponent<Player>();
    Character* play = fighter->characterAnimIns->GetComponent<Character>();
    ASSERT_NE(play->renderer, nullptr);
    const MaterialPtr own = play->renderer->sharedMaterial();
    p->ActiveCharacter(false);
    EXPECT_EQ(play->renderer->sharedMaterial(), Pools()->disableMaterial);
    p->ActiveCharacter(true);
    EXPECT_EQ(play->renderer->sharedMaterial(), own);
}

}  // namespace
}  // namespace sk::game
