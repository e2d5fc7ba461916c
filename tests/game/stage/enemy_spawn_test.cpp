// Enemy spawners: the first enemy at once, then one per term of scaled time until the count is
// used up, or without end for a count of 0 or below; released enemies start at once.
#include <gtest/gtest.h>

#include "engine/time/clock.h"
#include "game/enemies/enemy.h"
#include "game/stage/stage_enemy_spawn.h"
#include "support/game_fixture.h"

namespace sk::game {
namespace {

class EnemySpawnTest : public test::GameFixture {
protected:
    StageEnemySpawn* Make(int count, float term) {
        GameObject* o = scene().CreateObject("Spawner");
        o->transform().SetPosition({1, 0, 28});
        auto* s = o->AddComponent<StageEnemySpawn>();
        s->enemy = Template{"Goblin", [](GameObject& root) { root.AddComponent<Enemy>(); }};
        s->enemyCreateCount = count;
        s->spawnTerm = term;
        return s;
    }
    // The scaled times (since the start call) at which enemies appeared, over `seconds`.
    std::vector<double> Releases(StageEnemySpawn* s, double seconds) {
        std::vector<double> at;
        const double begin = clock().time;
        s->StartPlay();
        int seen = 0;
        auto look = [&] {
            const int n = s->transform().childCount();
            for (; seen < n; ++seen) at.push_back(clock().time - begin);
        };
        look();
        while (clock().time - begin < seconds) {
            Step(1, 0.05f);
            look();
        }
        return at;
    }
};

TEST_F(EnemySpawnTest, FirstAtOnceThenOnePerTermUntilTheCountIsUsed) {
    StageEnemySpawn* s = Make(3, 2);
    const std::vector<double> at = Releases(s, 10);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 0, 1e-6);
    EXPECT_NEAR(at[1], 2, 0.051);
    EXPECT_NEAR(at[2], 4, 0.051);
    EXPECT_FALSE(s->IsSpawning());
    for (Transform* c : s->transform().children()) {
        Enemy* e = c->gameObject().GetComponent<Enemy>();
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->startPlay);
        EXPECT_EQ(c->position(), Vec3(1, 0, 28));
        EXPECT_NEAR(glm::dot(c->forward(), Vec3(0, 0, -1)), 1.0f, 1e-5f) << "faces the castles";
    }
}

TEST_F(EnemySpawnTest, CountOfZeroOrBelowReleasesWithoutEnd) {
    for (int count : {0, -2}) {
        StageEnemySpawn* s = Make(count, 1);
        const std::vector<double> at = Releases(s, 20);
        EXPECT_EQ(at.size(), 21u) << count;  // at 0, 1, ..., 20
        EXPECT_TRUE(s->IsSpawning()) << count;
        s->StopPlay();
        Step(60);
        EXPECT_EQ(s->transform().childCount(), 21) << "stopped";
    }
}

TEST_F(EnemySpawnTest, TermIsScaledTime) {
    StageEnemySpawn* s = Make(2, 1);
    Time::SetTimeScale(0.5f);
    s->StartPlay();
    Advance(1.5);  // 0.75 s of scaled time
    EXPECT_EQ(s->transform().childCount(), 1);
    Advance(0.6);
    EXPECT_EQ(s->transform().childCount(), 2);
}

}  // namespace
}  // namespace sk::game
