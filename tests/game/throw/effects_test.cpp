// Pooled effects: filled at boot, grown by a batch when dry, returned when their particles end.
#include <gmock/gmock.h>

#include "game/effects/effect_manager.h"
#include "support/game_world.h"

namespace sk::game {
namespace {

class EffectTest : public test::GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        BootToLobby();
    }
    EffectManager* Effects() { return EffectManager::instance(); }
    using Type = EffectManager::EffectType;
};

TEST_F(EffectTest, BootFillsEveryPoolAndADryPoolGrowsByItsBatch) {
    EffectManager* fx = Effects();
    for (Type t : {Type::CharacterMelee01Die, Type::CharacterRange01Die, Type::BombExplosion, Type::LogHit, Type::Splash})
        EXPECT_EQ(fx->EffectPool[t].size(), 10u) << static_cast<int>(t);
    const int made = fx->InstantiatedCount();
    std::vector<Effect*> taken;
    for (int i = 0; i < 10; ++i) taken.push_back(fx->GetEffect(Type::BombExplosion));
    EXPECT_EQ(fx->InstantiatedCount(), made);
    Effect* eleventh = fx->GetEffect(Type::BombExplosion);
    ASSERT_NE(eleventh, nullptr);
    EXPECT_EQ(fx->InstantiatedCount(), made + 10);
    EXPECT_EQ(fx->EffectPool[Type::BombExplosion].size(), 9u);
    EXPECT_TRUE(eleventh->gameObject().activeSelf());
    EXPECT_EQ(eleventh->GetEffectType(), Type::BombExplosion);
    EXPECT_EQ(fx->GetEffect(Type::Destroy), nullptr);
    EXPECT_EQ(fx->GetEffectObject(Type::General), nullptr);
}

TEST_F(EffectTest, APlayedCopyGoesBackAfterItsLongestSystem) {
    EffectManager* fx = Effects();
    Effect* e = fx->GetEffect(Type::LogHit);
    e->transform().SetPosition(Vec3(1, 2, 3));
    e->StartPlay(true);
    EXPECT_EQ(fx->EffectPool[Type::LogHit].size(), 9u);
    Advance(0.5);
    EXPECT_TRUE(e->gameObject().activeSelf()) << "the dust lasts 0.9 s";
    Advance(0.6);
    EXPECT_FALSE(e->gameObject().activeSelf());
    EXPECT_EQ(fx->EffectPool[Type::LogHit].size(), 10u);
    EXPECT_EQ(e->transform().parent(), &fx->transform());
}

// Shown past its cap at once, an effect restarts its oldest copy where it is asked for instead
// of making more; once they end, every copy is back in the pool.
TEST_F(EffectTest, ShowsPastTheCapRestartTheOldestCopy) {
    EffectManager* fx = Effects();
    const int made = fx->InstantiatedCount();
    auto at = [](int i) { return Vec3(static_cast<float>(i), 0, 0); };
    const int shows = EffectManager::kMaxShown + 15;
    for (int i = 0; i < shows; ++i) EffectManager::Show(Type::LogHit, at(i));
    const int grown = fx->InstantiatedCount() - made;
    EXPECT_GE(grown, EffectManager::kMaxShown - 10);
    EXPECT_LT(grown, EffectManager::kMaxShown) << "copies stop at the cap";
    EXPECT_TRUE(fx->EffectPool[Type::LogHit].empty());
    // Every copy plays, the latest shows at the latest places, and none is left at the first.
    int atFirst = 0, atLast = 0;
    for (Transform* t : fx->transform().children()) {
        auto* e = t->gameObject().GetComponent<Effect>();
        if (!e || e->GetEffectType() != Type::LogHit) continue;
        EXPECT_TRUE(e->gameObject().activeSelf());
        atFirst += t->position() == at(0);
        atLast += t->position() == at(shows - 1);
    }
    EXPECT_EQ(atFirst, 0);
    EXPECT_EQ(atLast, 1);
    Advance(1.2);
    EXPECT_EQ(static_cast<int>(fx->EffectPool[Type::LogHit].size()), 10 + grown);
}

}  // namespace
}  // namespace sk::game
