/*
 * Builds a normal and a bonus group of stage cells, and turns a tap on a cell into the start of
 * its stage. InitList has to run before Open, which creates nothing: it rewrites the existing
 * cells from the player's current progress, updates the loop label and shows the normal tab. Group
 * and cell share the type number, 0 for normal and 1 for bonus, and it decides the stage count,
 * the colours and the way a stage is started.
 */
#include "game/ui/ui_popup_stage_list.h"

#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/strings_tolvane.h"
#include "game/data/user_data_manager.h"
#include "game/flow/game_play_manager.h"
#include "game/stage/stage_manager.h"
#include "game/ui/ui_manager.h"

namespace sk::game {
namespace {
void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

namespace {
// The passes through the whole list completed so far.
int stageLoop() {
    UserDataManager* u = UserDataManager::instance();
    return u ? u->StageLoop() : 0;
}
}  // namespace

void UI_ItemStage::SetInfo(int no, int listType) {
    stageNo = no;
    type = listType;
    // Cells are reused at each opening, so the old state is cleared first; a bonus cell keeps this
    // value.
    progress = StageProgress::unplayed;
    if (type == 0) {
        GamePlayManager* play = GamePlayManager::instance();
        const int next = play ? play->GetCurrentStageNo() : 1;
        if (no == next) progress = StageProgress::next;
        else if (no < next || stageLoop() > 0) progress = StageProgress::cleared;
    }
    if (text_StageNo) text_StageNo->SetInteger(no);
    if (face) {
        switch (progress) {
        case StageProgress::cleared: face->color = Vec4(0.30f, 0.69f, 0.39f, 1); break;
        case StageProgress::next: face->color = Vec4(1.0f, 0.60f, 0.12f, 1); break;
        default: face->color = type == 0 ? Vec4(0.31f, 0.53f, 0.88f, 1) : Vec4(0.61f, 0.37f, 0.84f, 1);
        }
    }
    show(adsMark, type == 1);
    show(clearMark, progress == StageProgress::cleared);
    show(nextMark, progress == StageProgress::next);
}

void UI_ItemStage::OnSelectStage() {
    GamePlayManager* play = GamePlayManager::instance();
    // A stage is already starting or running: a second tap does nothing.
    if (!play || !play->initLoad || play->IsStartPlay()) return;
    // The stage first, then the play screen, which reads the stage it shows.
    if (type == 0) play->StartPlay(stageNo);
    else play->StartPlayADSStage(stageNo);
    if (UIManager* ui = UIManager::instance()) ui->StartPlay();
}

void UI_ItemStageGroup::InitList(int listType) {
    type = listType;
    StageManager* sm = StageManager::instance();
    if (!sm || !cellBase || !cell.build) return;
    const int count = type == 0 ? sm->GetStageCount() : sm->GetADSStageCount();
    Scene& s = gameObject().scene();
    // Stage numbers start at 1, so the count itself is included.
    for (int no = 1; no <= count; ++no) {
        GameObject* o = s.Instantiate(cell, cellBase);
        auto* c = o ? o->GetComponent<UI_ItemStage>() : nullptr;
        if (!c) continue;
        c->SetInfo(no, type);
        itemList.push_back(c);
    }
}

void UI_ItemStageGroup::RefreshInfo() {
    for (UI_ItemStage* c : itemList) c->SetInfo(c->stageNo, type);
}

void UIPopup_StageList::InitList() {
    // A filled group list means the cells exist already, so a repeated call adds no second set.
    if (!itemBase || !item.build || !groupListNormal.empty() || !groupListADS.empty()) return;
    Scene& s = gameObject().scene();
    for (int type : {0, 1}) {
        GameObject* o = s.Instantiate(item, itemBase);
        auto* g = o ? o->GetComponent<UI_ItemStageGroup>() : nullptr;
        if (!g) continue;
        g->InitList(type);
        (type == 0 ? groupListNormal : groupListADS).push_back(g);
    }
}

void UIPopup_StageList::Open() {
    for (UI_ItemStageGroup* g : groupListNormal) g->RefreshInfo();
    for (UI_ItemStageGroup* g : groupListADS) g->RefreshInfo();
    const int loop = stageLoop();
    if (text_Loop) {
        text_Loop->gameObject().SetActive(loop > 0);
        // The stored value counts completed passes, so one completed pass is labelled as loop 2.
        text_Loop->SetText(StringsTolvane::Get("Label_Loop") + " " + std::to_string(loop + 1));
    }
    OnSelectNormal();
}

void UIPopup_StageList::ShowTab(bool normal) {
    // Element 0 of each tab pair is the selected look and element 1 the unselected one.
    show(tabNormal[0], normal);
    show(tabNormal[1], !normal);
    show(tabADS[0], !normal);
    show(tabADS[1], normal);
    for (UI_ItemStageGroup* g : groupListNormal) g->gameObject().SetActive(normal);
    for (UI_ItemStageGroup* g : groupListADS) g->gameObject().SetActive(!normal);
}

void UIPopup_StageList::OnSelectNormal() { ShowTab(true); }
void UIPopup_StageList::OnSelectADS() { ShowTab(false); }

}  // namespace sk::game
