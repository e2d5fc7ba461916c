// The play flow of a stage: start, touches, clear and fail, numbering and looping, replays,
// the lobby, skips, and the progression events it reports.
#include <gmock/gmock.h>

#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/device.h"
#include "game/core/game_events.h"
#include "game/stage/stage_manager.h"
#include "game/ui/ui_global.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_manager.h"
#include "support/game_world.h"

namespace sk::game {
namespace {

using ::testing::ElementsAre;

class PlayFlowTest : public test::GameWorld {
protected:
    // "Start 7", "Complete replay_5": the progression events written so far.
    // The analytics log, once the events pending from this frame have been delivered.
    std::vector<std::string> Progression() {
        GameEvents::Get().Drain();
        std::vector<std::string> out;
        std::ifstream in(TempDir() + "/analytics.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded() || j.value("type", "") != "progression") continue;
            out.push_back(j.value("status", "?") + " " + j["levels"][0].get<std::string>());
        }
        return out;
    }
    Stage* Current() { return StageManager::instance()->GetCurrentStage(); }
    int StageCount() { return StageManager::instance()->GetStageCount(); }
    void StartAndRun() {
        ASSERT_TRUE(Play()->StartPlay());
        Advance(0.2);
        ASSERT_TRUE(Play()->IsStartPlay());
    }
    // Clears the stage the way the stage does: the last listed enemy goes.
    void ClearByEnemies() {
        Stage* s = Current();
        const std::vector<Enemy*> enemies = s->enemyList;
        for (Enemy* e : enemies) s->RemoveEnemy(e);
    }
};

TEST_F(PlayFlowTest, ClearOfStageSevenInTheFirstPass) {
    PrepareSave([](UserDataManager& u) { u.SaveStage(7); });
    BootToLobby();
    ASSERT_EQ(StageCount(), 30);
    EXPECT_EQ(Play()->GetCurrentStageNo(), 7);
    StartAndRun();
    ClearByEnemies();
    EXPECT_FALSE(Play()->IsStartPlay());
    EXPECT_EQ(Play()->stageNo, 8);
    EXPECT_EQ(Play()->stageNoEvent, 8);
    EXPECT_EQ(User()->PlayStage(), 8);
    EXPECT_TRUE(Play()->resultInfo.clear);
    EXPECT_EQ(Play()->resultInfo.rewardGold, 100);
    EXPECT_FALSE(Play()->resultInfo.isFirstStage);
    EXPECT_THAT(Progression(), ElementsAre("Start 7", "Complete 7"));
}

TEST_F(PlayFlowTest, ClearOfTheLastStageLoops) {
    PrepareSave([](UserDataManager& u) { u.SaveStage(30); });
    BootToLobby();
    StartAndRun();
    ClearByEnemies();
    EXPECT_EQ(Play()->stageNo, 1);
    EXPECT_EQ(User()->StageLoop(), 1);
    EXPECT_EQ(Play()->stageNoEvent, 10001);
    EXPECT_EQ(User()->PlayStage(), 31);
    EXPECT_THAT(Progression(), ElementsAre("Start 30", "Complete 30"));

    // The next boot loads stage 1 of the second pass.
    Restart();
    BootToLobby();
    EXPECT_EQ(Play()->GetCurrentStageNo(), 1);
    EXPECT_EQ(Play()->stageNoEvent, 10001);
    StartAndRun();
    ClearByEnemies();
    EXPECT_FALSE(Play()->resultInfo.isFirstStage) << "10001 is not the very first stage";
}

TEST_F(PlayFlowTest, FirstStageOfFirstPassIsMarked) {
    BootToLobby();
    StartAndRun();
    ClearByEnemies();
    EXPECT_TRUE(Play()->resultInfo.isFirstStage);
}

TEST_F(PlayFlowTest, TouchesDuringTheStartDelayAreIgnored) {
    BootToLobby();
    ASSERT_TRUE(Play()->StartPlay());
    EXPECT_FALSE(Play()->IsInputEnable());
    Step(3);  // 0.05 s: still starting
    EXPECT_FALSE(Play()->IsInputEnable());
    EXPECT_FALSE(Current()->startPlay);
    Advance(0.1);
    EXPECT_TRUE(Play()->IsInputEnable());
    EXPECT_TRUE(Current()->startPlay);
    EXPECT_TRUE(Play()->input->start);
}

TEST_F(PlayFlowTest, StartBeforeBootIsRefused) {
    Build();
    EXPECT_FALSE(Play()->StartPlay());
    EXPECT_TRUE(Progression().empty());
}

TEST_F(PlayFlowTest, DebugModeSendsNoEvents) {
    BootToLobby();
    Manager()->DebugMode = true;
    StartAndRun();
    ClearByEnemies();
    EXPECT_EQ(Play()->stageNo, 2);
    EXPECT_EQ(User()->PlayStage(), 2);
    EXPECT_TRUE(Progression().empty());
}

TEST_F(PlayFlowTest, ReplayAfterAClearPlaysTheSameStageWithThePrefix) {
    PrepareSave([](UserDataManager& u) { u.SaveStage(5); });
    BootToLobby();
    StartAndRun();
    ClearByEnemies();
    Play()->ReplayStage(true);
    Advance(1.5);  // through the transition and the start delay
    EXPECT_EQ(Play()->GetCurrentStageNo(), 5);
    EXPECT_EQ(StageManager::instance()->loadedStageNo, 5);
    EXPECT_TRUE(Play()->IsStartPlay());
    EXPECT_THAT(Progression(), ElementsAre("Start 5", "Complete 5", "Start replay_5"));
}

TEST_F(PlayFlowTest, FirstEndCallWins) {
    BootToLobby();
    StartAndRun();
    Play()->StageFail();
    ClearByEnemies();
    Play()->StageClear(false, 3);
    EXPECT_EQ(Play()->stageNo, 1);
    EXPECT_FALSE(Play()->resultInfo.clear);
    EXPECT_EQ(Play()->resultInfo.rewardGold, 0);
    EXPECT_THAT(Progression(), ElementsAre("Start 1", "Fail 1"));
}

// Enemies can leave the scene without telling the stage (destroyed by an effect, a pool, a
// scene change): they no longer count as standing.
TEST_F(PlayFlowTest, EnemiesDestroyedWithoutRemovalStillLetTheStageClear) {
    enum class Last { DestroyedAlone, RemovedAfterAnotherWasDestroyed };
    for (Last last : {Last::DestroyedAlone, Last::RemovedAfterAnotherWasDestroyed}) {
        SCOPED_TRACE(static_cast<int>(last));
        TearDown();
        SetUp();
        PrepareSave([](UserDataManager& u) { u.SaveStage(5); });  // a stage with several enemies
        BootToLobby();
        StartAndRun();
        Stage* s = Current();
        const std::vector<Enemy*> enemies = s->enemyList;
        ASSERT_GE(enemies.size(), 2u);
        if (last == Last::DestroyedAlone) {
            for (size_t i = 0; i + 1 < enemies.size(); ++i) s->RemoveEnemy(enemies[i]);
            scene().Destroy(&enemies.back()->gameObject());
            Step(2);
        } else {
            scene().Destroy(&enemies.front()->gameObject());
            Step();
            for (size_t i = 1; i < enemies.size(); ++i) s->RemoveEnemy(enemies[i]);
        }
        EXPECT_FALSE(Play()->IsStartPlay());
        EXPECT_TRUE(Play()->resultInfo.clear);
        EXPECT_THAT(Progression(), ElementsAre("Start 5", "Complete 5"));
    }
}

// The play flow's waits go through handles: a manager gone before its wait ends is not called.
TEST_F(PlayFlowTest, PlayManagerDestroyedDuringTheStartDelay) {
    BootToLobby();
    ASSERT_TRUE(Play()->StartPlay());
    scene().DestroyImmediate(&Play()->gameObject());
    Advance(0.3);
    EXPECT_FALSE(Current()->startPlay) << "the stage was started by a destroyed manager";
}

// The saved stage's file broke since the last run: play moves on to the next stage that loads,
// and counts and saves from there.
TEST_F(PlayFlowTest, ASavedStageThatDidNotLoadPlaysTheNextOne) {
    PrepareSave([](UserDataManager& u) { u.SaveStage(6); });
    Build();
    StageManager::instance()->stageList[5].build = nullptr;
    Manager()->OnGameStart();
    Advance(3);
    ASSERT_TRUE(Play()->initLoad);
    EXPECT_EQ(Play()->GetCurrentStageNo(), 7);
    EXPECT_EQ(StageManager::instance()->loadedStageNo, 7);
    EXPECT_EQ(LogCount("did not load; playing stage 7 instead"), 1);
    StartAndRun();
    ClearByEnemies();
    EXPECT_EQ(User()->PlayStage(), 8);
    EXPECT_THAT(Progression(), ElementsAre("Start 7", "Complete 7"));
}

// The counted number of a stage in a very late pass stays a positive 32-bit number.
TEST_F(PlayFlowTest, CountedStageNumberOfAHugePassCountDoesNotOverflow) {
    PrepareSave([](UserDataManager& u) {
        u.userData.stageLoop = std::numeric_limits<int32_t>::max() - 1;
        u.SaveStage(5);
    });
    BootToLobby();
    EXPECT_EQ(User()->StageLoop(), kMaxStageLoop);  // brought into range at load
    EXPECT_EQ(Play()->stageNoEvent, 5 + kMaxStageLoop * 10000);
    // A pass count beyond any stored one (set during the run) saturates instead of wrapping.
    User()->userData.stageLoop = std::numeric_limits<int32_t>::max();
    Play()->StartPlay(3);
    EXPECT_EQ(Play()->stageNoEvent, std::numeric_limits<int32_t>::max());
    Advance(0.5);
    ClearByEnemies();
    EXPECT_EQ(Play()->stageNoEvent, std::numeric_limits<int32_t>::max());
    EXPECT_THAT(Progression(), ElementsAre("Start replay_2147483647", "Complete replay_2147483647"));
}

TEST_F(PlayFlowTest, BaseCastleFallFailsTwoSecondsLater) {
    BootToLobby();
    StartAndRun();
    Stage* s = Current();
    ASSERT_FALSE(s->slotList.empty());
    const float seatY = s->slotList[0]->transform().position().y;
    s->RemoveCastle(s->baseCastle);
    Advance(1.9);
    EXPECT_TRUE(Play()->IsStartPlay());
    // The seats lost their castle and fall with it.
    EXPECT_FALSE(s->slotList[0]->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_LT(s->slotList[0]->transform().position().y, seatY - 1.0f);
    Advance(0.2);
    EXPECT_FALSE(Play()->IsStartPlay());
    for (auto& e : s->enemyListCheck) {
        EXPECT_FALSE(e->moveCo.IsRunning()) << "standing enemies stop at the fail";
        ASSERT_NE(e->animator, nullptr);
        EXPECT_TRUE(e->animator->IsInState("Win"));
    }
    EXPECT_THAT(Progression(), ElementsAre("Start 1", "Fail 1"));
}

TEST_F(PlayFlowTest, ClearBetweenTheFallAndTheFailWins) {
    BootToLobby();
    StartAndRun();
    Stage* s = Current();
    s->RemoveCastle(s->baseCastle);
    Advance(1.0);
    ClearByEnemies();
    Advance(2.0);
    EXPECT_TRUE(Play()->resultInfo.clear);
    EXPECT_THAT(Progression(), ElementsAre("Start 1", "Complete 1"));
}

TEST_F(PlayFlowTest, SideCastleOnlyLeavesTheTargets) {
    PrepareSave([](UserDataManager& u) { u.SaveStage(5); });  // a stage with side towers
    BootToLobby();
    StartAndRun();
    Stage* s = Current();
    ASSERT_FALSE(s->castleList.empty());
    GameObject* side = s->castleList.front();
    const size_t before = s->castleCheckList.size();
    s->RemoveCastle(side);
    EXPECT_EQ(s->castleCheckList.size(), before - 1);
    Advance(3);
    EXPECT_TRUE(Play()->IsStartPlay());
    // Enemies now choose among the rest.
    StageCastle* target = s->FindEnemyTarget(side->transform().position());
    ASSERT_NE(target, nullptr);
    EXPECT_NE(&target->gameObject(), side);
}

TEST_F(PlayFlowTest, ImmortalCountFallsByOnePerClear) {
    PrepareSave([](UserDataManager& u) { u.SetImmortalCount(2); });
    BootToLobby();
    for (int expected : {1, 0, 0}) {
        StartAndRun();
        ClearByEnemies();
        EXPECT_EQ(User()->GetImmortalCount(), expected);
        Play()->ExitPlay(false);
        Advance(1.5);
    }
}

TEST_F(PlayFlowTest, ExitToTheLobbyLoadsTheAdvancedStage) {
    BootToLobby();
    StartAndRun();
    ClearByEnemies();
    Play()->ExitPlay(false);
    UIPopupManager* pm = UIManager::instance()->GetPopupManager();
    EXPECT_TRUE(pm->Pop_Transition->gameObject().activeSelf());
    Advance(1.0);
    EXPECT_FALSE(pm->Pop_Transition->gameObject().activeSelf());
    EXPECT_EQ(StageManager::instance()->loadedStageNo, 2);
    EXPECT_FALSE(Play()->IsStartPlay());
    // A forced exit outside play does nothing.
    Play()->ExitPlay(true);
    EXPECT_FALSE(pm->Pop_Transition->gameObject().activeSelf());
}

TEST_F(PlayFlowTest, SkipRequests) {
    BootToLobby();
    UIPopupManager* pm = UIManager::instance()->GetPopupManager();
    Play()->SkipStage(false);  // not playing, not from the result screen
    EXPECT_FALSE(Play()->skipStageStart);
    StartAndRun();
    Play()->SkipStage(false);
    EXPECT_TRUE(Play()->skipStageStart);
    EXPECT_TRUE(pm->Pop_Loading->activeSelf());
    Advance(10.1);
    EXPECT_FALSE(pm->Pop_Loading->activeSelf()) << "the loading overlay hides itself after 10 s";

    // Without a network: the notice, and nothing else changes.
    PlatformSettings offline = Platform::Settings();
    offline.offline = true;
    Platform::Configure(offline);
    Play()->skipStageStart = false;
    Play()->SkipStage(true);
    EXPECT_FALSE(Play()->skipStageStart);
    UIGlobal* global = UIManager::instance()->GetGlobalUI();
    EXPECT_TRUE(global->notifyInternetFail->activeSelf());
    Advance(2.6);
    EXPECT_FALSE(global->notifyInternetFail->activeSelf());
}

TEST_F(PlayFlowTest, PickedStageIsAReplayAndAdvancesFromThere) {
    BootToLobby();
    Play()->StartPlay(12);
    Advance(0.5);
    EXPECT_TRUE(Play()->IsStartPlay());
    EXPECT_EQ(StageManager::instance()->loadedStageNo, 12);
    ClearByEnemies();
    EXPECT_EQ(User()->PlayStage(), 13);
    Play()->StartPlay(99);  // past the end: stage 1
    EXPECT_EQ(Play()->stageNo, 1);
    EXPECT_THAT(Progression(), ElementsAre("Start replay_12", "Complete replay_12"));
}

}  // namespace
}  // namespace sk::game
