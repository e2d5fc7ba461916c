// The stage list popup: two tabs, the normal stages and the bonus (ad) stages, each a group of
// numbered cells; a tap on a cell starts that stage. Main cells show the progress: cleared, the
// next one, unplayed; after the whole list has been cleared every stage shows cleared but the
// next, and the popup names the loop. The groups and their cells are made once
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

// Where a main stage stands against the player's progress. Every stage stays playable.
enum class StageProgress { unplayed, next, cleared };

class UI_ItemStage : public Component {
public:
    void SetInfo(int stageNo, int type);
    void OnSelectStage();
    // The state SetInfo showed (unplayed for a bonus stage, whose clears are not kept).
    StageProgress GetProgress() const { return progress; }

    ui::Text* text_StageNo = nullptr;
    // The cell's face, tinted by list and progress, the video mark of a bonus stage, the check
    // of a cleared stage and the ring round the next one.
    ui::Image* face = nullptr;
    GameObject* adsMark = nullptr;
    GameObject* clearMark = nullptr;
    GameObject* nextMark = nullptr;
    int stageNo = 0;
    int type = 0;  // 0 normal, 1 bonus
    StageProgress progress = StageProgress::unplayed;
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
    // "Loop N" once the whole list has been cleared (N: the pass being played); hidden before.
    ui::Text* text_Loop = nullptr;
    std::vector<UI_ItemStageGroup*> groupListNormal;
    std::vector<UI_ItemStageGroup*> groupListADS;

private:
    void ShowTab(bool normal);
};

}  // namespace sk::game
