// What the shipped stage files set up beyond the plain layout: enemies with their own hit
// points, and the icy lane whose front line stands frozen for a while after play starts.
#include <gmock/gmock.h>

#include "game/content/stage_file.h"
#include "game/stage/stage.h"
#include "game/stage/stage_manager.h"
#include "game/ui/ui_manager.h"
#include "support/game_world.h"

namespace sk::game {
namespace {

class StageContentTest : public test::GameWorld {};

TEST_F(StageContentTest, TheIcyLaneHoldsItsEnemiesFrozenThenTheyMarch) {
    const CatalogueDef cat = LoadCatalogue(std::string(SK_SOURCE_DIR) + "/assets");
    const StageDef& def = cat.acts[0].stages[6];  // stage 7
    ASSERT_FALSE(def.enemies.empty());
    const float frozen = def.enemies[0].frozen;
    ASSERT_GT(frozen, 2.0f) << def.path << " is the act's icy lane";

    PrepareSave([](UserDataManager& u) { u.SaveStage(7); });
    Stage* s = BootAndStartPlay();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->enemyList.size(), def.enemies.size());
    std::vector<Vec3> start;
    for (size_t i = 0; i < s->enemyList.size(); ++i) {
        Enemy* e = s->enemyList[i];
        EXPECT_TRUE(e->frozen);
        if (def.enemies[i].hp > 0) { EXPECT_FLOAT_EQ(e->totalHP, def.enemies[i].hp); }
        start.push_back(e->transform().position());
    }
    Advance(frozen - 1.0f);
    for (size_t i = 0; i < start.size(); ++i)
        EXPECT_LT(glm::distance(s->enemyList[i]->transform().position(), start[i]), 0.05f) << "still frozen";
    Advance(4.0);
    for (size_t i = 0; i < start.size(); ++i) {
        EXPECT_FALSE(s->enemyList[i]->frozen);
        EXPECT_LT(s->enemyList[i]->transform().position().z, start[i].z - 0.5f) << "marching on the castles";
    }
}

}  // namespace
}  // namespace sk::game
