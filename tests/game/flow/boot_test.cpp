// The boot chain with the real services: ad SDK, analytics, tables, save data, UI, play flow.
#include <gmock/gmock.h>

#include "engine/platform/device.h"
#include "game/data/table_manager.h"
#include "game/stage/stage_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_manager.h"
#include "support/game_world.h"

namespace sk::game {
namespace {

class BootTest : public test::GameWorld {};

TEST_F(BootTest, ChainWaitsForTheAdsAndThePendingLoad) {
    PrepareSave([](UserDataManager& u) { u.AddGold(250); });
    AdSdk::Instance().behaviour().initLatency = 1.5f;  // the ad SDK answers late
    Boot();
    GameManager* gm = Manager();
    UIPopupManager* popups = UIManager::instance()->GetPopupManager();
    EXPECT_TRUE(popups->Pop_InitLoading->activeSelf());

    // A second load that has not reported yet, as a slow table would be.
    std::function<void()> pendingFinish;
    gm->StartLoad([&](std::function<void()> finish) { pendingFinish = std::move(finish); });

    Advance(1.4);
    EXPECT_EQ(LogCount("[I] StartLoad"), 0) << "boot went on before the ad SDK reported";
    Advance(0.7);  // ads answered at 1.5 s, then 0.5 s more
    EXPECT_EQ(LogCount("[I] StartLoad"), 1);
    EXPECT_EQ(gm->loadCount, 1);  // the tables have reported, the other load has not
    EXPECT_EQ(User()->Gold(), 0) << "save data read before every load had finished";
    Advance(3);
    EXPECT_FALSE(Play()->initLoad);

    pendingFinish();
    EXPECT_EQ(User()->Gold(), 250);
    EXPECT_TRUE(gm->bootFinished);
    EXPECT_EQ(StageManager::instance()->GetCurrentStage(), nullptr);
    Advance(0.45);
    EXPECT_EQ(StageManager::instance()->GetCurrentStage(), nullptr);
    Advance(0.1);  // about 0.5 s after the load the stage is there
    EXPECT_NE(StageManager::instance()->GetCurrentStage(), nullptr);
    EXPECT_TRUE(popups->Pop_InitLoading->activeSelf());
    Advance(0.5);  // and the loading screen goes 1 s after the load
    EXPECT_FALSE(popups->Pop_InitLoading->activeSelf());
    EXPECT_EQ(LogCount("[I] StartLoad"), 1);
    // A surplus finish takes the count below 0 and does nothing.
    gm->LoadFinish();
    EXPECT_EQ(gm->loadCount, -1);
}

TEST_F(BootTest, SoundStateOfOnePausesAudio) {
    for (int state : {0, 1}) {
        SCOPED_TRACE(state);
        TearDown();
        SetUp();
        Device::SetAudioPaused(false);
        PrepareSave([state](UserDataManager& u) { u.SetSoundState(state); });
        BootToLobby();
        EXPECT_EQ(Device::AudioPaused(), state == 1);
    }
    Device::SetAudioPaused(false);
}

TEST_F(BootTest, FailedAdSdkDoesNotStopBoot) {
    AdSdk::Instance().ApplyMode(AdsMode::Off);
    BootToLobby();
    EXPECT_EQ(LogCount("[I] StartLoad"), 1);
}

TEST_F(BootTest, SavedStagePastTheEndLoadsStageOne) {
    PrepareSave([](UserDataManager& u) { u.SaveStage(31); });
    BootToLobby();
    EXPECT_EQ(Play()->GetCurrentStageNo(), 1);
    EXPECT_EQ(StageManager::instance()->loadedStageNo, 1);
}

TEST_F(BootTest, SettlesOwnedStageRewardsAtBoot) {
    // The ladder's first rewards, owned already, are skipped at boot; the index stops at the
    // first one the player does not own.
    Build();
    TableManager* tables = TableManager::instance();
    bool loaded = false;
    tables->LoadGameTable([&] { loaded = true; });
    ASSERT_TRUE(loaded);
    const Table_StageRewardInfo* first = tables->GetStageRewardInfo(0);
    const Table_StageRewardInfo* second = tables->GetStageRewardInfo(1);
    const Table_StageRewardInfo* third = tables->GetStageRewardInfo(2);
    ASSERT_TRUE(first && second && third);
    UserDataManager* u = User();
    u->Load();
    auto own = [u](const Table_StageRewardInfo* r) {
        if (r->itemType == ItemType::rope) u->AddWeb(r->itemNo);
        else u->AddCharacter(r->itemNo);
    };
    own(first);
    own(second);
    ASSERT_FALSE(third->itemType == ItemType::character ? u->IsCharacter(third->itemNo) : u->IsWeb(third->itemNo));
    EXPECT_TRUE(Manager()->CheckStageReward());
    EXPECT_EQ(u->GetStageRewardIndex(), 2);
    EXPECT_FALSE(Manager()->CheckStageReward());
    EXPECT_EQ(u->GetStageRewardIndex(), 2);
}

TEST_F(BootTest, ClaimableCollection) {
    Build();
    TableManager* tables = TableManager::instance();
    tables->LoadGameTable([] {});
    UserDataManager* u = User();
    u->Load();
    EXPECT_FALSE(Manager()->CheckStuffReward());
    ASSERT_FALSE(tables->stuffInvenList.empty());
    const Table_StuffInvenInfo& first = tables->stuffInvenList.begin()->second;
    for (int item : first.items) u->AddStageStuff(item);
    EXPECT_TRUE(Manager()->CheckStuffReward());
    u->AddAccuireStuffAct(first.actNo);  // claimed: no longer waiting
    EXPECT_FALSE(Manager()->CheckStuffReward());
}

}  // namespace
}  // namespace sk::game
