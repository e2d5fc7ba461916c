// The act collectibles placed in the shipped stages, and the reward ladder over a run of clears:
// in a booted game, with throws made through the stage's own touch operations.
#include <gmock/gmock.h>

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/content/stage_file.h"
#include "game/tools/autoplay_bot.h"
#include "game/data/table_manager.h"
#include "game/stage/stage.h"
#include "game/stage/stage_manager.h"
#include "game/ui/ui_manager.h"
#include "support/game_world.h"

namespace sk::game {
namespace {

class CollectibleTest : public test::GameWorld {
protected:
    void SetUp() override {
        test::GameWorld::SetUp();
        input().SetScreenSize(1080, 1920);
    }
    Stage* StartStage(int no, const std::function<void(UserDataManager&)>& save = {}) {
        PrepareSave([&](UserDataManager& u) {
            u.SaveStage(no);
            if (save) save(u);
        });
        return BootAndStartPlay();
    }
    // Drags from seat `seat` until the marker stands on `aim`, and lifts.
    void ThrowAt(Stage* s, int seat, const Vec3& aim) {
        Camera* cam = s->camera->GetComponent<Camera>();
        auto screen = [&](const Vec3& w) {
            const Vec3 p = cam->WorldToScreenPoint(w);
            return Vec3(p.x, p.y, 0);
        };
        StageCharacterSlot* slot = s->slotList[seat];
        s->OnTouchDown(screen(slot->transform().TransformPoint(slot->GetComponent<BoxCollider>()->center())));
        ASSERT_NE(s->selectSlot.get(), nullptr);
        s->touchScreenPos = screen(aim);
        s->OnTouchMove(s->touchCurrent);
        ASSERT_LT(glm::distance(s->throwTargetPoint, aim), 0.3f) << "the marker reaches the aim point";
        s->OnTouchUp(s->touchCurrent);
    }
    int NoticeCount(int key) {
        const auto& keys = User()->userData.notifyKeyList;
        return static_cast<int>(std::count(keys.begin(), keys.end(), key));
    }
};

// Every item of every act's collection lies in the stage the collection table names for it, so
// each collection can be completed in play.
TEST_F(CollectibleTest, EveryCollectionItemIsPlacedInItsStage) {
    BootToLobby();
    const CatalogueDef cat = LoadCatalogue(std::string(SK_SOURCE_DIR) + "/assets");
    const auto& rows = TableManager::instance()->stuffInvenList;
    ASSERT_FALSE(rows.empty());
    int items = 0;
    for (const auto& [no, row] : rows) {
        ASSERT_GE(row.actNo, 1);
        ASSERT_LE(row.actNo, static_cast<int>(cat.acts.size()));
        ASSERT_EQ(row.items.size(), row.stageNo.size());
        for (size_t i = 0; i < row.items.size(); ++i, ++items) {
            SCOPED_TRACE("item " + std::to_string(row.items[i]));
            const auto& stages = cat.acts[row.actNo - 1].stages;
            ASSERT_LE(row.stageNo[i], static_cast<int>(stages.size()));
            const StageDef& def = stages[row.stageNo[i] - 1];
            ASSERT_TRUE(def.pickup.has_value()) << def.path;
            EXPECT_EQ(def.pickup->item, row.items[i]) << def.path;
        }
    }
    EXPECT_EQ(items, 9);
}

// A throw through stage 3's gem finds item 1: saved once, with one "new" notice; a notice the
// player has since looked at does not come back, nor does the gem.
TEST_F(CollectibleTest, AThrowThroughThePickupFindsTheItemOnce) {
    Stage* s = StartStage(3);
    ASSERT_NE(s, nullptr);
    StageStuff* stuff = s->stageStuff;
    ASSERT_NE(stuff, nullptr) << "stage 3 holds act 1's first item";
    EXPECT_EQ(stuff->stuffNo, 1);
    ASSERT_TRUE(stuff->gameObject().activeInHierarchy());
    const Vec3 gem = stuff->transform().position();
    const Vec3 aim = AutoplayBot::PlanPickup(s->slotList[0]->transform().position(), gem);
    ThrowAt(s, 0, aim);
    const double end = clock().unscaledTime + 4;
    while (!stuff->collected && clock().unscaledTime < end) Step();
    EXPECT_TRUE(stuff->collected);
    EXPECT_FALSE(stuff->gameObject().activeInHierarchy());
    EXPECT_TRUE(User()->IsStageStuff(1));
    EXPECT_EQ(NoticeCount(3001), 1);
    EXPECT_TRUE(User()->IsStuffNotify());

    User()->RemoveNotifyKey(3001);  // seen in the collection
    stuff->Collect();
    Advance(4.0);  // the seat refills; a second throw along the same arc
    ThrowAt(s, 0, aim);
    Advance(3.0);
    EXPECT_EQ(NoticeCount(3001), 0);
    EXPECT_EQ(User()->GetStageStuffList().size(), 1u);
}

// The result's retry for a collectible: offered after a clear that left the gem, not when the
// item had been found before (the stage then shows no gem at all).
TEST_F(CollectibleTest, AMissedPickupAsksForARetryAndAFoundOneIsNotShown) {
    struct Case {
        bool foundBefore;
        bool shown, missed;
    };
    for (Case c : {Case{false, true, true}, Case{true, false, false}}) {
        SCOPED_TRACE(c.foundBefore);
        Stage* s = StartStage(6, [&](UserDataManager& u) {
            if (c.foundBefore) u.AddStageStuff(2);
        });
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->stageStuff, nullptr) << "stage 6 holds act 1's second item";
        EXPECT_EQ(s->stageStuff->gameObject().activeSelf(), c.shown);
        const std::vector<Enemy*> enemies = s->enemyList;
        for (Enemy* e : enemies) s->RemoveEnemy(e);
        EXPECT_TRUE(Play()->resultInfo.clear);
        EXPECT_EQ(Play()->resultInfo.missStuff, c.missed);
        EXPECT_EQ(NoticeCount(3002), 0) << "nothing found in this play";
        Restart();
        input().SetScreenSize(1080, 1920);
    }
}

// Clears fill the ladder's gauge one segment step at a time: over 35 clears from a first run the
// five ladder characters unlock at the stages the character table names for them.
TEST_F(CollectibleTest, TheLadderUnlocksItsCharactersAtTheirStages) {
    BootToLobby();
    std::vector<int> unlockedAt(13, 0);
    float lastGauge = -1;
    for (int clear = 1; clear <= 35; ++clear) {
        Play()->resultInfo.Clear();
        Play()->startPlay = true;
        Play()->StageClear(false, 3);
        const GameResultInfo& r = Play()->resultInfo;
        ASSERT_GT(r.rewardItemNo, 0) << "clear " << clear;
        EXPECT_EQ(r.rewardItemType, ItemType::character);
        EXPECT_GT(r.rewardProgressAdd, 0);
        EXPECT_LE(r.rewardProgressCurrent + r.rewardProgressAdd, 100.01f);
        if (!r.rewardComplete) { EXPECT_GT(r.rewardProgressCurrent + r.rewardProgressAdd, lastGauge); }
        lastGauge = r.rewardComplete ? -1 : r.rewardProgressCurrent + r.rewardProgressAdd;
        for (int no = 1; no <= 12; ++no)
            if (User()->IsUnlockCharacter(no) && !unlockedAt[no]) unlockedAt[no] = clear;
        Advance(3.2);
    }
    for (int no = 1; no <= 12; ++no) {
        SCOPED_TRACE(no);
        const Table_CharacterInfo* info = TableManager::instance()->GetCharacterInfo(no);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(unlockedAt[no], info->isStageReward ? info->unlockStageNo : 0);
        if (info->isStageReward) { EXPECT_TRUE(User()->IsNotifyKey(1000 + no)); }
    }
}

}  // namespace
}  // namespace sk::game
