// The stage list popup: two tabs, the normal stages and the bonus (ad) stages, each a group of
// numbered cells; a tap on a cell starts that stage. The groups and their cells are made once
// at boot and live as long as the popup.
#pragma once

#include <array>
#include <vector>

#include "engine/scene/scene.h"
#include "game/ui/ui_popup.h"

namespace sk::ui {
class Image;
class Text;
}  // namespace sk::ui

namespace sk::game {

class UI_ItemStage : public Component {
public:
    void SetInfo(int stageNo, int type);
    void OnSelectStage();

    ui::Text* text_StageNo = nullptr;
    // The cell's face, tinted by list, and the video mark of a bonus stage.
    ui::Image* face = nullptr;
    GameObject* adsMark = nullptr;
    int stageNo = 0;
    int type = 0;  // 0 normal, 1 bonus
};

class UI_ItemStageGroup : public Component {
public:
    // One cell per stage of the list `type` names.
    void InitList(int type);
    // Writes every cell again; the lists do not change at run time.
    void RefreshInfo();
    int GetGroupType() const { return type; }

    Transform* cellBase = nullptr;
    Template cell;
    std::vector<UI_ItemStage*> itemList;
    int type = 0;
};

class UIPopup_StageList : public UIPopup {
public:
    void InitList();
    void Open() override;
    void OnSelectNormal();
    void OnSelectADS();

    Transform* itemBase = nullptr;
    Template item;
    std::array<GameObject*, 2> tabNormal{};
    std::array<GameObject*, 2> tabADS{};
    std::vector<UI_ItemStageGroup*> groupListNormal;
    std::vector<UI_ItemStageGroup*> groupListADS;

private:
    void ShowTab(bool normal);
};

}  // namespace sk::game
