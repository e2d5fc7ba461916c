// The collection inventory: one row per collection of the table, each with one slot per
// collectible item, showing which items were found or missed and paying the collection's gold
// reward once when it is claimed. Rows and slots are made once at boot; their states are
// worked out again on every Open and after a claim.
#pragma once

#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "game/core/ui_message.h"
#include "game/data/table_manager.h"
#include "game/ui/ui_popup.h"

namespace sk::ui {
class Image;
class Text;
}  // namespace sk::ui

namespace sk::game {

class UI_ItemStuffInfo : public Component {
public:
    void SetInfo(int invenNo, int actNo, int no, int stageNo);
    void RefreshInfo(bool unlock, bool locked, bool getRewardReady, bool clear);
    bool IsClear() const;
    void SelectItem();
    // A tap: the selection, then the item's notice card.
    void OnSelect();
    void SetClear() {}

    ui::Image* image = nullptr;
    GameObject *BG_Unlock = nullptr, *BG_Lock = nullptr, *BG_Get = nullptr, *BG_Clear = nullptr;
    GameObject* Icon_Lock = nullptr;
    GameObject* State_Pass = nullptr;
    GameObject* State_Clear = nullptr;
    int invenNo = 0, actNo = 0, itemNo = 0, stageNo = 0, totalStageNo = 0;
    bool isLock = false;
    bool selectable = false;
};

class UI_ItemStageStuff : public Component {
public:
    void SetInfo(int no);
    void RefreshInfo();
    bool GetAllStuff() const;
    bool GetRewardEnable() const { return getRewardReady; }
    bool IsUnlock() const { return unlock; }
    bool IsLock() const { return locked; }
    bool IsRewardFinish() const { return clear; }
    int GetInvenNo() const { return invenNo; }
    int GetActNo() const { return tableInfo.actNo; }
    void SelectItem();
    void OnGetReward();
    void OnGetRewardAds();

    ui::Text* text_Name = nullptr;
    std::vector<UI_ItemStuffInfo*> items;
    GameObject *BG_Clear = nullptr, *BG_Unlock = nullptr, *BG_Get = nullptr, *BG_Lock = nullptr;
    GameObject *Button_Clear = nullptr, *Button_Unlock = nullptr, *Button_Get = nullptr, *Button_GetAds = nullptr,
               *Button_Lock = nullptr;
    ui::Text* Text_UnlockRewardAmount = nullptr;
    ui::Text* Text_GetRewardAmount = nullptr;
    ui::Text* Text_GetRewardAmountAds = nullptr;
    int invenNo = 0;
    Table_StuffInvenInfo tableInfo;
    bool unlock = false, locked = false, clear = false, getRewardReady = false;
    // The claim button without every item: the reward comes after a watched rewarded video.
    bool adsReward = false;

private:
    void PayReward();
    void OnRewardVideo(int result);
    bool waitingVideo_ = false;
};

class UIPopup_StuffInventory : public UIPopup {
public:
    void Awake() override;
    void OnDisable() override;

    void InitList();
    void Open() override;
    void OnSelectItem();
    void OnGet() {}
    void ClosePopup() override {}

    GameObject* itemListPart = nullptr;
    Transform* itemBase = nullptr;
    Template stuffItem;
    GameObject* button_Get = nullptr;
    std::vector<UI_ItemStageStuff*> itemList;
    int currentSelectStuffNo = 0;
    int currentSelectActNo = 0;
    int currentSelectStageNo = 0;
    UI_ItemStageStuff* selectItem = nullptr;
    ObjectRef create3DInstance;

private:
    void OnMessage(const UIMessage& message);
    void SelectStuffItem(const UIMessage& message);
    void Sort();
    static bool SortList(const UI_ItemStageStuff* a, const UI_ItemStageStuff* b);
    void Create3DObject(int /*no*/) {}
};

// The stage the player has reached for collections: the saved stage, or one past the last once
// every stage has been passed.
int ReachedStuffStage();

}  // namespace sk::game
