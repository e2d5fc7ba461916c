/*
 * Switches the interface between lobby and play, and lends parts of it to code that does not know
 * the screens. Awake installs the hooks for design scale and enemy health bars and builds the
 * HUD's bar pool; InitUI then brings up the lobby state and StartPlay the play state. Both set the
 * visibility of the same layers, so a layer added to one mode needs its counterpart in the other.
 * Layers are null-checked and may be left unset.
 */
#include "game/ui/ui_manager.h"

#include "engine/anim/clip_player.h"
#include "engine/scene/object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "game/core/design_space.h"
#include "game/core/game_events.h"
#include "game/data/user_data_manager.h"
#include "game/enemies/ui_enemy_hp.h"
#include "game/ui/ui_global.h"
#include "game/ui/ui_lobby.h"
#include "game/ui/ui_play.h"
#include "game/ui/ui_popup_manager.h"

namespace sk::game {

void UIManager::Awake() {
    SceneboundSingleton<UIManager>::Awake();
    // Design pixels (scripts, the bot, the run report's seats) follow this canvas.
    SetDesignScaleSource([](int width, int height) -> float {
        // The hook can be called when no manager exists; 0 then means that no scale is available.
        if (!IsInstance()) return 0;
        ui::CanvasScaler* scaler = instance()->canvasScale;
        return scaler ? scaler->ComputeScale(width, height) : 0;
    });
    // The enemies, under the screens, borrow their health bars from the play HUD through this.
    EnemyHPBars::Install({
        []() -> UIEnemyHP* {
            // The HUD is looked up on each call rather than captured, so the hook copes with a
            // manager or HUD that is missing.
            UIManager* manager = instance();
            UIPlay* hud = manager ? manager->GetPlayUI() : nullptr;
            return hud ? hud->AllocEnemyHPUI() : nullptr;
        },
        [](UIEnemyHP* bar) {
            UIManager* manager = instance();
            if (UIPlay* hud = manager ? manager->GetPlayUI() : nullptr) hud->ReleaesEnemyHPUI(bar);
        },
        []() -> ui::UiCamera* {
            UIManager* manager = instance();
            return manager ? manager->GetCamera() : nullptr;
        },
    });
    if (LobbyUI) LobbyUI->gameObject().SetActive(true);
    if (PlayUI) {
        PlayUI->gameObject().SetActive(false);
        // The pool is filled while the HUD is hidden, so bars are ready before the first play.
        PlayUI->InitCreate();
    }
}

void UIManager::OnApplicationQuit() {
    // The initial loading screen, drawn above everything, is all a run that ends before boot
    // has finished has shown.
    if (PopupManager && PopupManager->IsInitLoadingShown()) GameEvents::Emit(events::EndedWhileLoading{});
    SceneboundSingleton<UIManager>::OnApplicationQuit();
}

void UIManager::NoteScreen(const std::string& name, bool popup) {
    const uint64_t frame = Time::frameCount();
    // Say "play" is the last entry. If "lobby" and then "play" are noted in one later frame,
    // "lobby" is popped again and "play" matches the entry beneath, so the record ends unchanged.
    // Popups neither replace an entry nor get replaced, and a repeated popup is recorded again.
    const bool replacesLast = !popup && !lastWasPopup_ && !shownScreens.empty() && frame == lastScreenFrame_;
    if (replacesLast) shownScreens.pop_back();
    if (popup || shownScreens.empty() || shownScreens.back() != name) shownScreens.push_back(name);
    // The event goes out on every call, even when the list did not change; listeners get
    // replacesLast to follow the same rule.
    GameEvents::Emit(events::ScreenShown{name, popup, replacesLast});
    lastScreenFrame_ = frame;
    lastWasPopup_ = popup;
}

bool UIManager::LobbyShown() const {
    return LobbyUI && LobbyUI->gameObject().activeInHierarchy();
}

std::pair<float, float> UIManager::GetResoltuion() const {
    // Without a scaler the answer falls back to a portrait size of 1080 by 1920.
    if (!canvasScale) return {1080.0f, 1920.0f};
    return {canvasScale->referenceResolution.x, canvasScale->referenceResolution.y};
}

void UIManager::ShowInitLoading() {
    if (PopupManager) PopupManager->ShowLoadingUI(true);
}

void UIManager::LoadInit() {
    if (LobbyUI) LobbyUI->LoadInit();
    if (PopupManager) PopupManager->LoadInit();
}

void UIManager::InitUI() {
    if (PlayUI) PlayUI->InitUI();
    if (PopupManager) PopupManager->InitUI();
    if (LobbyUI) {
        // Read before SetActive, because activating an already active lobby does not run OnEnable
        // and so would refresh nothing.
        const bool wasShown = LobbyUI->gameObject().activeSelf();
        LobbyUI->gameObject().SetActive(true);
        // Showing refreshes it; one already shown (debug stepping) refreshes here.
        if (wasShown) LobbyUI->Refresh();
    }
    if (PlayUI) PlayUI->gameObject().SetActive(false);
    if (GlobalUI) GlobalUI->ShowGoldUI(true);
    if (stuffInfo) stuffInfo->SetActive(false);
}

void UIManager::StartPlay() {
    if (LobbyUI) LobbyUI->gameObject().SetActive(false);
    // With the HUD hidden for debugging, play still starts, but "play" is not recorded as a shown
    // screen.
    if (PlayUI && !hidePlayUI) {
        PlayUI->gameObject().SetActive(true);
        NoteScreen("play");
    }
    if (PopupManager) PopupManager->ClosePopupAll();
    if (GlobalUI) GlobalUI->ShowGoldUI(false);
}

void UIManager::SetStuffInfo(int /*no*/) {
    if (!stuffInfo) return;
    stuffInfo->SetActive(true);
    if (auto* clips = stuffInfo->GetComponent<ClipPlayer>()) clips->Play();
    // The collected mark stays off until GetStuff turns it on.
    if (stuffGet) stuffGet->SetActive(false);
}

void UIManager::ShowStuffInfo(bool show) {
    if (!stuffInfo) return;
    // The debug switch blocks showing only; hiding must still work while it is set.
    if (hidePlayUI && show) return;
    stuffInfo->SetActive(show);
    if (!show) return;
    if (auto* clips = stuffInfo->GetComponent<ClipPlayer>()) {
        // Playing restarts the clip at 0, so the jump to its end comes after.
        const std::string name = clips->defaultClip();
        clips->Play();
        // Jumping to the end shows the panel in its final pose, without the entrance that
        // SetStuffInfo plays.
        clips->SetTime(name, clips->GetClipLength(name));
    }
}

void UIManager::GetStuff() {
    if (stuffGet) stuffGet->SetActive(true);
}

}  // namespace sk::game
