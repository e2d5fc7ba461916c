/*
 * Shows one row per entry of the stuff inventory table, with a slot for each item and a gold
 * reward for the act. Opening refreshes the rows, sorts them by the resulting state, puts the
 * scene objects in that order and selects the first slot of the first row. A row derives its state
 * from the stage reached and the stored rewards, then passes it to its slots, which add their own
 * stage and item checks. Selection travels as a SelectStuff message, through which the popup
 * learns the item, row and stage.
 */
#include "game/ui/ui_popup_stuff_inventory.h"

#include <algorithm>

#include "engine/platform/device.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/data/user_data_manager.h"
#include "game/services/tolvane_applovin_max.h"
#include "game/stage/stage_manager.h"
#include "game/ui/ui_character.h"
#include "game/ui/ui_global.h"
#include "game/ui/ui_gold_throw.h"
#include "game/ui/ui_lobby.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_manager.h"
#include "game/ui/ui_popup_stuff_notify.h"

namespace sk::game {
namespace {
void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
UserDataManager* user() { return UserDataManager::instance(); }
UIManager* ui() { return UIManager::instance(); }
void refreshLobbyBadge() {
    if (UIManager* u = ui())
        if (UILobby* lobby = u->GetLobbyUI()) lobby->CheckStuffNotify();
}
}  // namespace

int ReachedStuffStage() {
    UserDataManager* u = user();
    StageManager* sm = StageManager::instance();
    if (!u) return 1;
    // After a completed pass every stage counts as passed, so the result lies one beyond the last:
    // with 30 stages it is 31.
    if (u->StageLoop() > 0 && sm) return sm->GetStageCount() + 1;
    return u->PlayStage();
}

void UI_ItemStuffInfo::SetInfo(int inven, int act, int no, int stage) {
    invenNo = inven;
    actNo = act;
    itemNo = no;
    stageNo = stage;
    if (image) StuffPicture(*image, no);
}

bool UI_ItemStuffInfo::IsClear() const {
    UserDataManager* u = user();
    // Item number 0 marks an empty slot, which does not count as collected.
    return itemNo > 0 && u && u->IsStageStuff(itemNo);
}

// The row passes exactly one of the four flags as true. Locked and clear settle the slot's look at
// once; the other two leave it to the slot's own stage and item.
void UI_ItemStuffInfo::RefreshInfo(bool unlock, bool locked, bool getRewardReady, bool clear) {
    for (GameObject* o : {BG_Unlock, BG_Lock, BG_Get, BG_Clear, Icon_Lock, State_Pass, State_Clear}) show(o, false);
    isLock = false;
    selectable = false;
    if (image) image->gameObject().SetActive(itemNo > 0);
    StageManager* sm = StageManager::instance();
    // Converts the stage number within the act to one in the whole list, the scale
    // ReachedStuffStage uses.
    totalStageNo = sm ? sm->GetTotalStageNo(actNo, stageNo) : 0;
    // An empty slot ends here with no background and cannot be selected.
    if (itemNo <= 0) return;
    if (locked) {
        show(BG_Lock, true);
        show(Icon_Lock, true);
        if (image) image->gameObject().SetActive(false);
        isLock = true;
    } else if (clear) {
        show(State_Clear, true);
        show(BG_Clear, true);
        selectable = true;
    } else if (unlock || getRewardReady) {
        selectable = true;
        // The stage reached is itself not yet passed: at stage 5, an item of stage 5 is still
        // locked, while one of stage 4 shows as collected or as passed without it.
        if (totalStageNo >= ReachedStuffStage()) {
            show(BG_Unlock, true);
            isLock = true;
        } else if (IsClear()) {
            show(State_Clear, true);
            show(BG_Get, true);
        } else {
            show(BG_Unlock, true);
            show(State_Pass, true);
        }
    }
}

void UI_ItemStuffInfo::SelectItem() {
    if (!selectable) return;
    UIMessage m;
    m.messageID = UIMessageDefine::SelectStuff;
    m.param1 = itemNo;
    m.param2 = invenNo;
    // A slot whose stage is still ahead can be selected in an open act, so the message says
    // whether it is locked.
    m.param3 = isLock ? 1 : 0;
    m.param4 = totalStageNo;
    if (UIMessageProcess* bus = UIMessageProcess::instance()) bus->ProcessMessage(m);
    UserDataManager* u = user();
    // Selecting an item also marks it as seen: item 12 has notify key 3012. The lobby badge is
    // checked again only when a key was removed.
    if (u && u->IsNotifyKey(itemNo + 3000)) {
        u->RemoveNotifyKey(itemNo + 3000);
        refreshLobbyBadge();
    }
}

void UI_ItemStuffInfo::OnSelect() {
    // Selection comes first, so listeners have the item before the notify popup opens on top.
    // Opening the inventory calls SelectItem alone and so brings up no popup.
    SelectItem();
    if (!selectable) return;
    if (UIManager* u = ui())
        if (UIPopupManager* pm = u->GetPopupManager()) pm->OpenPopup_StuffNotify(itemNo);
}

void UI_ItemStageStuff::SetInfo(int no) {
    invenNo = no;
    if (const Table_StuffInvenInfo* row = TableManager::instance()->GetStuffInvenInfo(no)) tableInfo = *row;
    // Runs to the shorter of the table's items and the row's slots; an item without a stage number
    // gets 0.
    for (size_t i = 0; i < tableInfo.items.size() && i < items.size(); ++i)
        items[i]->SetInfo(no, tableInfo.actNo, tableInfo.items[i], i < tableInfo.stageNo.size() ? tableInfo.stageNo[i] : 0);
    if (text_Name) text_Name->SetText(tableInfo.name);
    for (ui::Text* t : {Text_UnlockRewardAmount, Text_GetRewardAmount, Text_GetRewardAmountAds})
        if (t) t->SetInteger(tableInfo.rewardGold);
}

bool UI_ItemStageStuff::GetAllStuff() const {
    for (const UI_ItemStuffInfo* slot : items)
        if (!slot->IsClear()) return false;
    return true;
}

void UI_ItemStageStuff::RefreshInfo() {
    // The state is rebuilt from nothing, since the branches below only switch things on.
    unlock = locked = clear = getRewardReady = adsReward = false;
    for (GameObject* o : {BG_Clear, BG_Unlock, BG_Get, BG_Lock, Button_Clear, Button_Unlock, Button_Get, Button_GetAds,
                          Button_Lock})
        show(o, false);
    UserDataManager* u = user();
    StageManager* sm = StageManager::instance();
    const int reachedAct = sm ? sm->GetActNoByStageNo(ReachedStuffStage()) : 1;
    const int act = tableInfo.actNo;
    // The order of the cases matters. With act 3 reached, act 4 is locked; act 2 with an item
    // missing offers its reward for a video; act 3 with an item missing is still open. An act with
    // all its items pays without a video, and one already paid is clear whatever was collected.
    if (act > reachedAct) {
        show(BG_Lock, true);
        show(Button_Lock, true);
        locked = true;
    } else if (u && u->IsAccuireStuffAct(act)) {
        show(BG_Clear, true);
        show(Button_Clear, true);
        clear = true;
    } else if (GetAllStuff()) {
        show(BG_Get, true);
        show(Button_Get, true);
        getRewardReady = true;
    } else if (act < reachedAct) {
        show(BG_Get, true);
        show(Button_GetAds, true);
        getRewardReady = true;
        adsReward = true;
    } else {
        show(BG_Unlock, true);
        show(Button_Unlock, true);
        unlock = true;
    }
    // Must follow the choice above, because the slots draw themselves from these flags.
    for (UI_ItemStuffInfo* slot : items) slot->RefreshInfo(unlock, locked, getRewardReady, clear);
}

void UI_ItemStageStuff::SelectItem() {
    if (!items.empty()) items.front()->SelectItem();
}

void UI_ItemStageStuff::PayReward() {
    UserDataManager* u = user();
    // The stored act is the guard against paying twice, whichever button or video report leads
    // here.
    if (!u || u->IsAccuireStuffAct(tableInfo.actNo)) return;
    const int gold = tableInfo.rewardGold;
    u->AddGold(gold);
    if (UIGoldThrow* fly = UIGoldThrow::instance()) fly->StartGoldThrow(gold, Vec3(0.5f, 0.5f, 0));
    // The act is recorded before RefreshInfo, which reads that record to turn the row to clear;
    // the lobby badge is checked last, on the new state.
    u->AddAccuireStuffAct(tableInfo.actNo);
    RefreshInfo();
    refreshLobbyBadge();
}

void UI_ItemStageStuff::OnGetReward() {
    // A row that asks for a video is turned away here, so its reward cannot be taken through the
    // plain button.
    if (!getRewardReady || adsReward || waitingVideo_) return;
    PayReward();
}

void UI_ItemStageStuff::OnGetRewardAds() {
    if (!getRewardReady || waitingVideo_) return;
    UIManager* root = ui();
    if (!Device::IsNetworkReachable()) {
        if (root && root->GetGlobalUI()) root->GetGlobalUI()->ShowInternetFail();
        return;
    }
    TolvaneApplovinMax* ads = TolvaneApplovinMax::instance();
    if (!ads) return;
    // Set before the request, so both reward buttons do nothing until a report arrives.
    waitingVideo_ = true;
    if (root && root->GetPopupManager()) root->GetPopupManager()->ShowLoadingUI(true);
    Device::SetAudioPaused(true);
    // The row may be gone when the video reports, so the callbacks check a Ref before using it.
    Ref<UI_ItemStageStuff> self(this);
    ads->ShowRewardVideo(
        [self](int r) {
            if (UI_ItemStageStuff* row = self.get()) row->OnRewardVideo(r);
        },
        [self](int ready) {
            // On 1 the video can play and the other callback brings the result; any other value is
            // passed on as -1, so the wait ends without a reward.
            if (ready == 1) return;
            if (UI_ItemStageStuff* row = self.get()) row->OnRewardVideo(-1);
        });
}

// `result`: 1 watched to the end, 0 closed early, -1 no video could be shown.
void UI_ItemStageStuff::OnRewardVideo(int result) {
    // Only the first report of a request passes, so the overlay, audio and reward are handled
    // once.
    if (!waitingVideo_) return;
    waitingVideo_ = false;
    UIManager* root = ui();
    if (root && root->GetPopupManager()) root->GetPopupManager()->ShowLoadingUI(false);
    UserDataManager* u = user();
    // Audio stays paused for a player whose sound state is 1, which is off.
    Device::SetAudioPaused(u && u->GetSoundState() == 1);
    if (result == 1) {
        PayReward();
        return;
    }
    if (result < 0 && root && root->GetGlobalUI()) root->GetGlobalUI()->ShowAdsFail();
}

void UIPopup_StuffInventory::Awake() {
    // The listener holds a Ref, so a message arriving after the popup is destroyed is ignored.
    Ref<UIPopup_StuffInventory> self(this);
    if (UIMessageProcess* bus = UIMessageProcess::instance())
        bus->AddListener({this, 0, [self](const UIMessage& m) {
                              if (UIPopup_StuffInventory* p = self.get()) p->OnMessage(m);
                          }});
}

void UIPopup_StuffInventory::OnDisable() { DestroyPreview(create3DInstance); }

void UIPopup_StuffInventory::InitList() {
    // Rows are made once; later openings refresh and reorder the same objects.
    if (!itemList.empty() || !itemBase || !stuffItem.build) return;
    Scene& s = gameObject().scene();
    for (const auto& [no, row] : TableManager::instance()->stuffInvenList) {
        GameObject* o = s.Instantiate(stuffItem, itemBase);
        auto* r = o ? o->GetComponent<UI_ItemStageStuff>() : nullptr;
        if (!r) continue;
        r->SetInfo(no);
        itemList.push_back(r);
    }
}

void UIPopup_StuffInventory::Open() {
    show(button_Get, false);
    // The rows must be refreshed before Sort, which groups them by the state set here.
    for (UI_ItemStageStuff* r : itemList) r->RefreshInfo();
    Sort();
    // Sort reorders only the vector; the sibling index carries that order over to the layout.
    for (size_t i = 0; i < itemList.size(); ++i) itemList[i]->transform().SetSiblingIndex(static_cast<int>(i));
    OnSelectItem();
    // Puts the list back to its starting position, so the selected first row is in view.
    if (itemBase)
        if (auto* rt = itemBase->gameObject().GetComponent<ui::RectTransform>()) rt->SetAnchoredPosition(Vec2(0));
}

void UIPopup_StuffInventory::OnSelectItem() {
    if (!itemList.empty()) itemList.front()->SelectItem();
}

bool UIPopup_StuffInventory::SortList(const UI_ItemStageStuff* a, const UI_ItemStageStuff* b) {
    return a->GetActNo() < b->GetActNo();
}

void UIPopup_StuffInventory::Sort() {
    // Each row has to match exactly one of the picks below: one matching none would drop out of
    // itemList for good, and one matching two would appear twice. RefreshInfo keeps to this by
    // setting a single state.
    std::vector<UI_ItemStageStuff*> sorted;
    auto group = [&](auto pick) {
        const size_t first = sorted.size();
        for (UI_ItemStageStuff* r : itemList)
            if (pick(r)) sorted.push_back(r);
        // Sorts only the rows this pick added, so the groups stay in sequence; within one, acts 5
        // and 4 become 4 and 5, and rows of the same act keep their order.
        std::stable_sort(sorted.begin() + static_cast<long>(first), sorted.end(), SortList);
    };
    group([](UI_ItemStageStuff* r) { return r->GetRewardEnable(); });
    group([](UI_ItemStageStuff* r) { return r->IsUnlock(); });
    group([](UI_ItemStageStuff* r) { return r->IsLock(); });
    group([](UI_ItemStageStuff* r) { return r->IsRewardFinish(); });
    itemList = std::move(sorted);
}

void UIPopup_StuffInventory::OnMessage(const UIMessage& message) {
    if (message.messageID == UIMessageDefine::SelectStuff) SelectStuffItem(message);
}

void UIPopup_StuffInventory::SelectStuffItem(const UIMessage& message) {
    currentSelectStuffNo = message.param1;
    currentSelectStageNo = message.param4;
    // Cleared first, so a row number that matches nothing leaves no old row selected.
    selectItem = nullptr;
    for (UI_ItemStageStuff* r : itemList)
        if (r->GetInvenNo() == message.param2) selectItem = r;
    // The message carries the row number but not the act, so the act is looked up in the table,
    // with 0 when there is no such row.
    const Table_StuffInvenInfo* row = TableManager::instance()->GetStuffInvenInfo(message.param2);
    currentSelectActNo = row ? row->actNo : 0;
}

}  // namespace sk::game
