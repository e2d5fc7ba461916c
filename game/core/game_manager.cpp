/*
 * Boots the game as a chain of callbacks and holds a few rules about rewards, rating and
 * purchases. Boot hands over to the ads service, whose answer starts analytics, which after half a
 * second leads to the table load; each step begins when the one before it reports back, so a
 * service that stays silent holds the boot there. Once the load count empties, LoadComplete reads
 * the save, checks the reward index, sets up the UI and has GamePlayManager load the stage. The
 * reward checks compare table data with user data, so both must be loaded before they run.
 */
#include "game/core/game_manager.h"

#include "engine/platform/device.h"
#include "engine/scene/object.h"
#include "game/core/game_play_manager.h"
#include "game/core/sound_manager.h"
#include "game/data/table_manager.h"
#include "game/data/user_data_manager.h"
#include "game/enemies/effect_manager.h"
#include "game/services/analytics.h"
#include "game/services/tolvane_applovin_max.h"
#include "game/ui/ui_global.h"
#include "game/ui/ui_lobby.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_manager.h"

namespace sk::game {
namespace {

// The action is taken by value so that it lives in the coroutine's frame through the wait; a
// reference could dangle once the caller's temporary is gone.
Routine delayRoutine(float time, std::function<void()> action) {
    co_await WaitForSeconds{time};
    if (action) action();
}

}  // namespace

void GameManager::OnGameStart() {
    if (GameManager* gm = instance()) gm->Boot();
}

void GameManager::Start() {
    if (Runtime* rt = Runtime::Current()) {
        rt->keepScreenAwake = true;
        rt->targetFrameRate = 60;
    }
}

RoutineHandle GameManager::Delay(float time, std::function<void()> action) {
    return StartRoutine(delayRoutine(time, std::move(action)));
}

void GameManager::Boot() {
    if (UIManager* ui = UIManager::instance()) ui->ShowInitLoading();
    TolvaneApplovinMax::instance()->Initialize([this](bool flag) { AfterAds(flag); }, [] {});
}

void GameManager::AfterAds(bool flag) {
    Analytics::instance()->Initialize(flag, [this] { AfterAnalytics(); });
}

void GameManager::AfterAnalytics() {
    Analytics::instance()->InitAdjust();
    Delay(0.5f, [this] {
        Log::Info("StartLoad");
        InitLoad();
    });
}

void GameManager::InitLoad() {
    if (EffectManager* effects = EffectManager::instance()) effects->InitEffect();
    StartLoad([](std::function<void()> finish) { TableManager::instance()->LoadGameTable(std::move(finish)); });
}

void GameManager::StartLoad(const std::function<void(std::function<void()>)>& func) {
    // Counted before the loader runs, because a loader may finish within the call: LoadFinish must
    // then find 1, not 0, or LoadComplete would not run.
    ++loadCount;
    func([this] { LoadFinish(); });
}

void GameManager::LoadFinish() {
    const int before = loadCount--;
    if (before != 1) return;  // only the finish that empties the count goes on
    LoadComplete();
}

void GameManager::LoadComplete() {
    UserDataManager* user = UserDataManager::instance();
    // Comes first: the reward check, the gold shown and the sound state below all read the user
    // data.
    user->Load();
    CheckStageReward();
    UIManager* ui = UIManager::instance();
    ui->LoadInit();
    // The lobby shows the saved stage's strip once the play flow knows it.
    GamePlayManager::instance()->InitLoad([] {
        if (UIManager* u = UIManager::instance())
            if (UILobby* lobby = u->GetLobbyUI()) lobby->Refresh();
    });
    if (UIGlobal* global = ui->GetGlobalUI()) global->SetGoldAmount(user->Gold());
    if (user->GetSoundState() == 1) Device::SetAudioPaused(true);
    if (SoundManager* sound = SoundManager::instance()) sound->PlayMusic();
    bootFinished = true;
    // GamePlayManager::InitLoad waits 0.5 s before it loads the stage, so a full second here keeps
    // that work behind the loading screen.
    Delay(1.0f, [] {
        if (UIManager* u = UIManager::instance())
            if (UIPopupManager* pm = u->GetPopupManager()) pm->HideInitLoading();
    });
}

// Moves the reward index past rewards the player already owns and tells whether it moved. With the
// index at 3, rewards 3 and 4 owned and 5 not, it stops at 5 and returns true. A null table entry
// ends the walk.
bool GameManager::CheckStageReward() {
    UserDataManager* user = UserDataManager::instance();
    TableManager* tables = TableManager::instance();
    bool moved = false;
    while (const Table_StageRewardInfo* info = tables->GetStageRewardInfo(user->GetStageRewardIndex())) {
        // An entry that is neither rope nor character never counts as owned, so the index stops on
        // it.
        const bool owned = (info->itemType == ItemType::rope && user->IsWeb(info->itemNo)) ||
                           (info->itemType == ItemType::character && user->IsCharacter(info->itemNo));
        if (!owned) break;
        user->IncStageRewardIndex();
        moved = true;
    }
    return moved;
}

// True as soon as one set not yet acquired has all its items; a set with an empty item list counts
// as complete.
bool GameManager::CheckStuffReward() {
    UserDataManager* user = UserDataManager::instance();
    for (const auto& [no, info] : TableManager::instance()->stuffInvenList) {
        if (user->IsAccuireStuffAct(info.actNo)) continue;
        bool complete = true;
        for (int32_t item : info.items)
            if (!user->IsStageStuff(item)) {
                complete = false;
                break;
            }
        if (complete) return true;
    }
    return false;
}

void GameManager::OpenRating() {
    if (UserDataManager::instance()->GetReviewState() != 0) return;
    if (UIPopupManager* pm = UIManager::instance()->GetPopupManager()) pm->OpenPopup_Rating();
}

void GameManager::SetPurchaseInAppItem(InAppItemType item) {
    // Other purchases change nothing here. The state is set before the UI is looked up, so it
    // holds even when there is no lobby to update.
    if (item != InAppItemType::removeAds) return;
    UserDataManager::instance()->SetRemoveAdsState();
    if (UIManager* ui = UIManager::instance())
        if (UILobby* lobby = ui->GetLobbyUI()) lobby->HideRemoveAds();
}

bool GameManager::IsChina() {
    GameManager* gm = instance();
    return gm && gm->isChina;
}

bool GameManager::isSandBox() {
    GameManager* gm = instance();
    return gm && gm->sandBox;
}

}  // namespace sk::game
