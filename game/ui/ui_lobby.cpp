/*
 * Drives the lobby screen and its debug panel. Each time it is enabled, it refreshes its labels
 * and badges from the stage, play and save services, records itself with UIManager and asks for
 * the banner, which OnDisable takes down again. Button handlers pass straight on to the popup
 * layer or the play flow. Debug switches arrive through the message bus, so the lobby and the play
 * HUD open and close their panels together. Services are looked up at each use and skipped when
 * absent.
 */
#include "game/ui/ui_lobby.h"

#include "engine/anim/clip_player.h"
#include "engine/scene/object.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_play_manager.h"
#include "game/data/strings_tolvane.h"
#include "game/data/user_data_manager.h"
#include "game/services/tolvane_applovin_max.h"
#include "game/stage/stage_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_manager.h"
#include "game/ui/ui_stage_progress.h"

namespace sk::game {
namespace {

void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

constexpr int kRatingAfterStages = 5;

// Without save data this answers false, so ads count as not removed.
bool adsRemoved() {
    UserDataManager* u = UserDataManager::instance();
    return u && u->GetRemoveAdsState() == 1;
}

UIPopupManager* popups() {
    UIManager* ui = UIManager::instance();
    return ui ? ui->GetPopupManager() : nullptr;
}

}  // namespace

void UILobby::Awake() {
    stuffNotifyShow = false;
    show(StuffNotify, false);
    show(debugUI, false);
    // The listener goes through this reference, so a message that comes after the lobby is gone
    // does nothing.
    Ref<UILobby> self(this);
    if (UIMessageProcess* bus = UIMessageProcess::instance())
        bus->AddListener({this, 0, [self](const UIMessage& m) {
                              if (UILobby* l = self.get()) l->OnMessage(m);
                          }});
    // The markers are set once here so that they agree with the switches before the panel is first
    // opened.
    RefreshDebugMarkers();
}

void UILobby::OnEnable() {
    if (appear) appear->Play();
    Refresh();
    if (UIManager* ui = UIManager::instance()) ui->NoteScreen("lobby");
    ShowBanner(true);
    // The rating request comes once, in the lobby after the fifth cleared stage. It waits a
    // moment: a replay passes through the lobby on its way back to play, and the request must
    // not be spent on a popup that play closes at once.
    UserDataManager* u = UserDataManager::instance();
    GameManager* gm = GameManager::instance();
    // PlayStage 6 on the first pass is the earliest that gets through. The loop test keeps later
    // passes eligible, where the stage number may be low again: stage 2 on loop 1 still passes.
    if (!u || !gm || (u->PlayStage() <= kRatingAfterStages && u->StageLoop() == 0)) return;
    Ref<UILobby> self(this);
    gm->Delay(0.5f, [self] {
        UILobby* lobby = self.get();
        GamePlayManager* play = GamePlayManager::instance();
        // Half a second later the lobby may be gone or hidden, or play may have begun, so all
        // three are checked again before the popup opens.
        if (!lobby || !lobby->gameObject().activeInHierarchy() || (play && play->IsStartPlay())) return;
        if (GameManager* g = GameManager::instance()) g->OpenRating();
    });
}

void UILobby::OnDisable() { ShowBanner(false); }

// `on` is a wish, not the result: the banner shows when the debug ads switch is on and ads have
// not been bought off. Callers can therefore pass true without checking either.
void UILobby::ShowBanner(bool on) {
    TolvaneApplovinMax* ads = TolvaneApplovinMax::instance();
    if (!ads) return;
    ads->ShowBanner(on && adsActive && !adsRemoved());
}

// The strip and badges are refreshed before the service check, so they update even when the labels
// cannot.
void UILobby::Refresh() {
    if (progressInfo) progressInfo->RefreshInfo();
    CheckCharacterNotify();
    CheckStuffNotify();
    StageManager* sm = StageManager::instance();
    GamePlayManager* play = GamePlayManager::instance();
    if (!sm || !play) return;
    const int stageNo = play->GetCurrentStageNo();
    const int act = sm->GetActNoByStageNo(stageNo);
    const int first = sm->GetTotalStageNo(act, 1);
    // Turns the running stage number into a place within its act. If act 3 began at stage 11,
    // stage 13 would give 13 - 11 + 1 = 3 and the label "3_3".
    SetStageInfo(act, stageNo - first + 1);
    // After the catalogue's last stage the player goes round again: a badge names the loop.
    if (loopText) {
        UserDataManager* u = UserDataManager::instance();
        const int loop = u ? u->StageLoop() : 0;
        // The stored loop counts from 0, the label from 1: the second pass has loop 1 and reads 2.
        // On the first pass the text is set too, but the badge stays hidden.
        loopText->SetText(StringsTolvane::Get("Label_Loop") + " " + std::to_string(loop + 1));
        if (loopBadge) loopBadge->SetActive(loop > 0);
    }
    if (stageTitle) stageTitle->SetText(StringsTolvane::Get("Label_Stage") + " " + std::to_string(stageNo));
}

// Averages the frame rate over windows of at least half a second while the debug panel is open.
// Unscaled time keeps the figure right when the game's time scale changes.
void UILobby::Update() {
    if (!debugFps || !debugUI || !debugUI->activeSelf()) return;
    fpsTime_ += Time::unscaledDeltaTime();
    ++fpsFrames_;
    if (fpsTime_ < 0.5f) return;
    // Adding 0.5 before the cast rounds to the nearest whole number: 29 frames in 0.51 s are 56.9
    // and show as 57.
    const int fps = static_cast<int>(fpsFrames_ / fpsTime_ + 0.5f);
    debugFps->SetText(std::to_string(fps) + " " + StringsTolvane::Get("Label_Fps"));
    fpsTime_ = 0;
    fpsFrames_ = 0;
}

void UILobby::LoadInit() {
    if (adsRemoved() && buttonRemoveAds) buttonRemoveAds->gameObject().SetActive(false);
}

void UILobby::OnStartPlay() {
    GamePlayManager* play = GamePlayManager::instance();
    // The play flow decides first; if it refuses, the lobby stays up and no layer is switched.
    if (!play || !play->StartPlay()) return;
    if (UIManager* ui = UIManager::instance()) ui->StartPlay();
}

void UILobby::OnShowStageList() {
    if (UIPopupManager* pm = popups()) pm->OpenPopup_SelectStage();
}

void UILobby::OnInventory() {
    if (UIPopupManager* pm = popups()) pm->OpenPopup_Inventory();
}

void UILobby::OnStuffInven() {
    if (UIPopupManager* pm = popups()) pm->OpenPopup_StuffInventory();
}

void UILobby::OnSetting() {
    if (UIPopupManager* pm = popups()) pm->OpenPopup_Setting();
}

// The banner is taken down here at once, as the lobby is not shown anew after the change and
// OnEnable would not do it.
void UILobby::HideRemoveAds() {
    if (buttonRemoveAds) buttonRemoveAds->gameObject().SetActive(false);
    ShowBanner(false);
}

void UILobby::CheckCharacterNotify() {
    UserDataManager* u = UserDataManager::instance();
    if (!characterIcon || !u) return;
    characterIcon->Play(u->IsCharacterRopeNotify() ? "UI_BackPack_Available_01" : "UI_BackPack_Idle_01");
}

void UILobby::CheckStuffNotify() {
    UserDataManager* u = UserDataManager::instance();
    GameManager* gm = GameManager::instance();
    if (!stuffIcon || !u) return;
    // Either a reward ready to collect or an unseen item is enough to make the icon pulse.
    const bool waiting = (gm && gm->CheckStuffReward()) || u->IsStuffNotify();
    stuffIcon->Play(waiting ? "UI_BackPack_Available_01" : "UI_BackPack_Idle_01");
}

void UILobby::SetStageInfo(int actNo, int stageNo) {
    if (StageInfoText) StageInfoText->SetText(std::to_string(actNo) + "_" + std::to_string(stageNo));
}

void UILobby::OnMessage(const UIMessage& message) {
    UIManager* ui = UIManager::instance();
    if (message.messageID == UIMessageDefine::DisableDebugUI) {
        show(debugUI, false);
        // Both messages put the play HUD back to visible, so a hidden HUD does not outlast the
        // debug session that hid it.
        if (ui) ui->SetHidePlayUI(false);
    } else if (message.messageID == UIMessageDefine::EnableDebugUI) {
        show(debugUI, true);
        if (ui) ui->SetHidePlayUI(false);
        RefreshDebugMarkers();
    }
}

void UILobby::RefreshDebugMarkers() {
    UIManager* ui = UIManager::instance();
    show(debugAdsOff, !adsActive);
    show(debugPlayUIHidden, ui && ui->hidePlayUI);
}

void UILobby::OnDebugStage(int mode) {
    if (GamePlayManager* play = GamePlayManager::instance()) play->LoadStageDebug(mode);
}

void UILobby::OnDebugOff() {
    // Going through the bus instead of hiding the panel directly lets the other listeners, such as
    // the play HUD, close theirs too.
    UIMessage m;
    m.messageID = UIMessageDefine::DisableDebugUI;
    if (UIMessageProcess* bus = UIMessageProcess::instance()) bus->ProcessMessage(m);
}

void UILobby::OnDebugAds() {
    adsActive = !adsActive;
    if (TolvaneApplovinMax* ads = TolvaneApplovinMax::instance()) ads->PauseInterstital(!adsActive);
    // Passing true re-evaluates the banner: with adsActive just turned off it comes out as hidden,
    // with it on the banner returns unless ads were removed.
    ShowBanner(true);
    RefreshDebugMarkers();
}

void UILobby::OnDebugColor(int index) {
    if (StageManager* sm = StageManager::instance()) sm->SetColorIndex(index);
}

void UILobby::OnDebugHidePlayUI() {
    // The flag is read when play starts, so flipping it does not touch a HUD that is already on
    // screen.
    if (UIManager* ui = UIManager::instance()) ui->SetHidePlayUI(!ui->hidePlayUI);
    RefreshDebugMarkers();
}

void UILobby::OnDebugAllCharacter() {
    if (UserDataManager* u = UserDataManager::instance()) u->GetAllCharacter();
    // Gaining characters can change what waits in the inventory, so the badge is worked out again.
    CheckCharacterNotify();
}

}  // namespace sk::game
