/*
 * Fills the offer for one skin and leads its three ways out: paying gold, watching a rewarded
 * video, or declining. Both paying routes end in Grant, which records the skin and hands the close
 * callback on to the get-character popup, while declining runs that callback directly.
 * waitingVideo_ spans the time from the video request to its report and blocks the three buttons
 * meanwhile. Open has to run before the buttons are used, because they work from the number, table
 * row and callback it stores.
 */
#include "game/ui/ui_popup_new_character.h"

#include "engine/platform/device.h"
#include "engine/ui/text.h"
#include "game/data/strings_tolvane.h"
#include "game/data/user_data_manager.h"
#include "game/services/tolvane_applovin_max.h"
#include "game/ui/ui_character.h"
#include "game/ui/ui_global.h"
#include "game/ui/ui_lobby.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_manager.h"

namespace sk::game {
namespace {
void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
UIGlobal* global() {
    UIManager* ui = UIManager::instance();
    return ui ? ui->GetGlobalUI() : nullptr;
}
UIPopupManager* popups() {
    UIManager* ui = UIManager::instance();
    return ui ? ui->GetPopupManager() : nullptr;
}
}  // namespace

void UIPopup_NewCharacter::OnDisable() { DestroyPreview(create3DInstance); }

void UIPopup_NewCharacter::Open(int no, std::function<void()> callback) {
    characterNo = no;
    closeCallback = std::move(callback);
    waitingVideo_ = false;
    // Starting from a default row keeps the previous skin's price and grade from showing when the
    // table has no row for this number.
    tableInfo = Table_CharacterInfo{};
    if (const Table_CharacterInfo* row = TableManager::instance()->GetCharacterInfo(no)) tableInfo = *row;
    if (text_Name) text_Name->SetText(StringsTolvane::Get("Name_Skin_" + std::to_string(no)));
    if (text_Price) text_Price->SetInteger(tableInfo.price);
    for (GameObject* g : grade) show(g, false);
    // Grades count from 1 and the icons from 0, so grade 2 lights grade[1]; a grade outside the
    // list leaves all icons dark.
    if (tableInfo.grade >= 1 && tableInfo.grade <= static_cast<int>(grade.size())) show(grade[tableInfo.grade - 1], true);
    ReplacePreview(create3DInstance, no, characterPos);
}

void UIPopup_NewCharacter::Grant() {
    UserDataManager* u = UserDataManager::instance();
    if (!u) return;
    const int no = characterNo;
    u->RemoveUnlockCharacter(no);
    u->AddCharacter(no);
    u->SelectCharacter(no);
    // The skin's notify key is its number plus 1000, so skin 7 clears key 1007; the lobby check
    // below must follow the removal to see it gone.
    u->RemoveNotifyKey(no + 1000);
    UIManager* ui = UIManager::instance();
    if (ui && ui->GetLobbyUI()) ui->GetLobbyUI()->CheckCharacterNotify();
    // The callback is taken out before closing and passed on, so it runs through the get-character
    // popup and not when this one closes.
    std::function<void()> after = std::move(closeCallback);
    closeCallback = nullptr;
    OnClosePopup();
    if (UIPopupManager* pm = popups()) pm->OpenPopup_GetCharacter(no, [after] {
        if (after) after();
    });
}

void UIPopup_NewCharacter::OnGetCharacterGold() {
    UserDataManager* u = UserDataManager::instance();
    if (!u || waitingVideo_) return;
    // Gold equal to the price is enough: 500 buys a skin costing 500.
    if (u->Gold() < tableInfo.price) {
        if (UIGlobal* g = global()) g->ShowGoldNotEnough();
        return;
    }
    u->UseGold(tableInfo.price);
    if (UIGlobal* g = global()) g->SetGoldAmount(u->Gold());
    Grant();
}

void UIPopup_NewCharacter::OnNext() {
    if (waitingVideo_) return;
    std::function<void()> callback = std::move(closeCallback);
    closeCallback = nullptr;
    OnClosePopup();
    if (callback) callback();
}

void UIPopup_NewCharacter::OnGetCharacterAds() {
    if (waitingVideo_) return;
    if (!Device::IsNetworkReachable()) {
        if (UIGlobal* g = global()) g->ShowInternetFail();
        return;
    }
    TolvaneApplovinMax* ads = TolvaneApplovinMax::instance();
    if (!ads) return;
    waitingVideo_ = true;
    if (UIPopupManager* pm = popups()) pm->ShowLoadingUI(true);
    Device::SetAudioPaused(true);
    // The callbacks may come after this popup is gone, so they hold a Ref and check it instead of
    // capturing a bare pointer.
    Ref<UIPopup_NewCharacter> self(this);
    ads->ShowRewardVideo(
        [self](int result) {
            if (UIPopup_NewCharacter* p = self.get()) p->OnRewardVideo(result);
        },
        [self](int ready) {
            if (ready == 1) return;
            // No video could be loaded: nothing plays and no result follows.
            if (UIPopup_NewCharacter* p = self.get()) p->OnRewardVideo(-1);
        });
}

// `result`: 1 watched to the end, 0 closed early, -1 no video could be shown.
void UIPopup_NewCharacter::OnRewardVideo(int result) {
    // The first report clears the flag, so a second one for the same request can neither grant the
    // skin again nor show the notice.
    if (!waitingVideo_) return;
    waitingVideo_ = false;
    if (UIPopupManager* pm = popups()) pm->ShowLoadingUI(false);
    UserDataManager* u = UserDataManager::instance();
    // Sound state 1 means the player has sound off, so audio stays paused then and resumes
    // otherwise.
    Device::SetAudioPaused(u && u->GetSoundState() == 1);
    if (result == 1) {
        Grant();
        return;
    }
    // Closed before the end: no grant and no notice; no video at all: the notice.
    if (result < 0)
        if (UIGlobal* g = global()) g->ShowAdsFail();
}

}  // namespace sk::game
