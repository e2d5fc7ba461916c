/*
 * Brings the game up through a chain of callbacks, then answers small requests from elsewhere:
 * delays, reward checks, the rating popup and the ad-removal purchase. The count in loadCount
 * gates the last boot step, so the save record is read only after the pending loads have reported
 * back. Saving notices pass through bootFinished and bootNotice_, which decide whether a notice is
 * shown at once or held for the end of boot.
 */
#include "game/flow/game_manager.h"

#include "engine/base/log.h"
#include "engine/platform/device.h"
#include "engine/scene/object.h"
#include "game/core/delays.h"
#include "game/flow/game_play_manager.h"
#include "game/flow/reward_rules.h"
#include "game/services/sound_manager.h"
#include "game/data/table_manager.h"
#include "game/data/user_data_manager.h"
#include "game/effects/effect_manager.h"
#include "game/services/analytics.h"
#include "game/services/tolvane_applovin_max.h"
#include "game/ui/ui_global.h"
#include "game/ui/ui_lobby.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_manager.h"

namespace sk::game {

Routine GameManager::DelayedCall(float time, const Component* target, Action action) {
    return Delays::Call(time, target, std::move(action));
}

void GameManager::OnGameStart() {
    if (GameManager* gm = instance()) gm->Boot();
}

void GameManager::Start() {
    if (Runtime* rt = Runtime::Current()) {
        rt->keepScreenAwake = true;
        rt->targetFrameRate = 60;
    }
}

// Without a Delays component the action is dropped and the caller gets an empty handle, so nothing
// may rely on the action running during shutdown.
RoutineHandle GameManager::Delay(float time, Action action) {
    Delays* delays = Delays::instance();
    return delays ? delays->Delay(time, std::move(action)) : RoutineHandle{};
}

RoutineHandle GameManager::Delay(float time, const Component* target, Action action) {
    Delays* delays = Delays::instance();
    return delays ? delays->Delay(time, target, std::move(action)) : RoutineHandle{};
}

// The boot steps hand callbacks to services that outlive a scene (the ad and analytics
// wrappers, the table loader): each goes back through a handle, so a manager destroyed by a
// scene load or at quit is never called.
void GameManager::Boot() {
    // The overlay goes up before the first asynchronous step and stays until the last delay in
    // LoadComplete hides it.
    if (UIManager* ui = UIManager::instance()) ui->ShowInitLoading();
    TolvaneApplovinMax* ads = TolvaneApplovinMax::instance();
    if (!ads) return;  // quitting
    Ref<GameManager> self(this);
    ads->Initialize(
        [self](bool flag) {
            if (GameManager* gm = self.get()) gm->AfterAds(flag);
        },
        [] {});
}

void GameManager::AfterAds(bool flag) {
    Analytics* analytics = Analytics::instance();
    if (!analytics) return;
    Ref<GameManager> self(this);
    analytics->Initialize(flag, [self] {
        if (GameManager* gm = self.get()) gm->AfterAnalytics();
    });
}

void GameManager::AfterAnalytics() {
    if (Analytics* analytics = Analytics::instance()) analytics->InitAdjust();
    Delay(0.5f, this, [this] {
        Log::Info("StartLoad");
        InitLoad();
    });
}

void GameManager::InitLoad() {
    if (EffectManager* effects = EffectManager::instance()) effects->InitEffect();
    StartLoad([](std::function<void()> finish) { TableManager::instance()->LoadGameTable(std::move(finish)); });
}

void GameManager::StartLoad(const std::function<void(std::function<void()>)>& func) {
    // Counted before func runs, so a load that finishes inside the call still finds its own entry
    // in the count.
    ++loadCount;
    Ref<GameManager> self(this);
    func([self] {
        if (GameManager* gm = self.get()) gm->LoadFinish();
    });
}

void GameManager::LoadFinish() {
    // With two loads pending, the first finish reads 2 and stops, the second reads 1 and goes on.
    // Each load must report exactly once: a surplus call takes the count to -1, and the next load
    // would then finish on 0 and never complete.
    const int before = loadCount--;
    if (before != 1) return;  // only the finish that empties the count goes on
    LoadComplete();
}

void GameManager::LoadComplete() {
    UserDataManager* user = UserDataManager::instance();
    UIManager* ui = UIManager::instance();
    GamePlayManager* play = GamePlayManager::instance();
    if (!user || !ui || !play) return;  // quitting: the services are gone
    // What the player is told about saving: at boot once the loading screen has gone, later
    // at once.
    Ref<GameManager> self(this);
    // Installed before Load so that a notice raised while the record is being read is caught too.
    // There is one slot during boot, so a later notice replaces an earlier one.
    user->onSaveNotice = [self](UserDataManager::SaveNotice notice) {
        GameManager* gm = self.get();
        if (!gm) return;
        if (!gm->bootFinished) {
            gm->bootNotice_ = static_cast<int>(notice);
            return;
        }
        if (UIManager* u = UIManager::instance())
            if (UIGlobal* global = u->GetGlobalUI()) global->ShowSaveNotice(static_cast<int>(notice));
    };
    user->Load();
    // A clear whose result screen never paid (the game ended on it) is paid now, once.
    if (const int32_t paid = rewards::PayPendingReward(user->userData); paid > 0) {
        // Saved right away, so the payout does not exist only in memory.
        user->Save();
        Log::Info("save data: the last clear's reward of " + std::to_string(paid) +
                  " gold, never taken on its result screen, is paid now");
    }
    // Needs the record from Load and the reward table from the finished loads, hence its place
    // here.
    CheckStageReward();
    ui->LoadInit();
    // The lobby shows the saved stage's strip once the play flow knows it.
    play->InitLoad([] {
        // The play flow waits 0.5 s before calling this, so bootFinished is already set by then.
        if (UIManager* u = UIManager::instance())
            if (UILobby* lobby = u->GetLobbyUI()) lobby->Refresh();
    });
    // Set after the pending reward is paid, so the total on screen includes it.
    if (UIGlobal* global = ui->GetGlobalUI()) global->SetGoldAmount(user->Gold());
    if (user->GetSoundState() == 1) Device::SetAudioPaused(true);
    if (SoundManager* sound = SoundManager::instance()) sound->PlayMusic();
    bootFinished = true;
    // This delay has no target, so the callback captures nothing and looks up each service again
    // when it runs.
    Delay(1.0f, [] {
        if (UIManager* u = UIManager::instance())
            if (UIPopupManager* pm = u->GetPopupManager()) pm->HideInitLoading();
        GameManager* gm = instance();
        if (!gm || gm->bootNotice_ < 0) return;
        if (UIManager* u = UIManager::instance())
            if (UIGlobal* global = u->GetGlobalUI()) global->ShowSaveNotice(gm->bootNotice_);
        gm->bootNotice_ = -1;
    });
}

bool GameManager::CheckStageReward() {
    UserDataManager* user = UserDataManager::instance();
    if (!user) return false;
    const bool moved = rewards::SettleOwnedRewards(user->userData, TableManager::instance()->stageRewardList);
    if (moved) user->Save();
    return moved;
}

bool GameManager::CheckStuffReward() {
    UserDataManager* user = UserDataManager::instance();
    if (!user) return false;
    // Looks for the first unclaimed collection with every item found. With items 3, 4 and 5 and
    // only 4 missing, the scan stops at 4 and moves to the next collection. An unclaimed
    // collection with an empty item list counts as complete.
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
    UserDataManager* user = UserDataManager::instance();
    UIManager* ui = UIManager::instance();
    // The popup opens only while the stored review state is 0.
    if (!user || !ui || user->GetReviewState() != 0) return;
    if (UIPopupManager* pm = ui->GetPopupManager()) pm->OpenPopup_Rating();
}

void GameManager::SetPurchaseInAppItem(InAppItemType item) {
    // Any other item is ignored here. The purchase is recorded first, then the lobby's offer is
    // hidden if the lobby exists.
    if (item != InAppItemType::removeAds) return;
    if (UserDataManager* user = UserDataManager::instance()) user->SetRemoveAdsState();
    if (UIManager* ui = UIManager::instance())
        if (UILobby* lobby = ui->GetLobbyUI()) lobby->HideRemoveAds();
}

// Answers false when there is no manager, the same as for an unset flag.
bool GameManager::IsChina() {
    GameManager* gm = instance();
    return gm && gm->isChina;
}

bool GameManager::isSandBox() {
    GameManager* gm = instance();
    return gm && gm->sandBox;
}

}  // namespace sk::game
