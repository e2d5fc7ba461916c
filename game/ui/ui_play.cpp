/*
 * Runs the HUD shown during a stage: stage label, character seats, tutorial hand, result panel and
 * a pool of enemy health bars. InitCreate fills the pool, AllocEnemyHPUI and ReleaesEnemyHPUI move
 * bars between the free and the allocated list, and InitUI takes back whatever is still lent out
 * when the HUD is reset. StartPlay fills the HUD from the current stage, so that stage must
 * already be loaded. The button handlers close the result panel where needed and leave the rest to
 * GamePlayManager.
 */
#include "game/ui/ui_play.h"

#include <algorithm>

#include "engine/anim/clip_player.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_camera.h"
#include "game/flow/game_play_manager.h"
#include "game/data/strings_tolvane.h"
#include "game/stage/stage.h"
#include "game/stage/stage_manager.h"
#include "game/ui/ui_character_slot.h"
#include "game/enemies/ui_enemy_hp.h"
#include "game/ui/ui_game_result.h"
#include "game/ui/ui_manager.h"

namespace sk::game {
namespace {
void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void UIPlay::Awake() {
    InitUI();
    show(debugUI, false);
    // The bus calls through this reference, so a message after the HUD is destroyed is dropped.
    Ref<UIPlay> self(this);
    if (UIMessageProcess* bus = UIMessageProcess::instance())
        bus->AddListener({this, 0, [self](const UIMessage& m) {
                              if (UIPlay* p = self.get()) p->OnMessage(m);
                          }});
}

void UIPlay::OnEnable() {
    if (appear) appear->Play();
}

// Returns a new, hidden bar that is in neither list yet; the caller puts it into one. Returns null
// when the template or its parent is unset.
UIEnemyHP* UIPlay::MakeBar() {
    if (!enemyHPInfoUI || !enemyHPBase) return nullptr;
    GameObject* o = gameObject().scene().Instantiate(enemyHPInfoUI, enemyHPBase);
    UIEnemyHP* bar = o->GetComponent<UIEnemyHP>();
    if (!bar) {
        // A copy without the bar component is of no use to the pool and would otherwise stay in
        // the scene.
        gameObject().scene().Destroy(o);
        return nullptr;
    }
    o->SetActive(false);
    return bar;
}

void UIPlay::InitCreate() {
    for (int i = 0; i < kEnemyHPPoolSize; ++i)
        if (UIEnemyHP* bar = MakeBar()) enemyHPUIList.push_back(bar);
}

void UIPlay::InitUI() {
    if (gameResult) gameResult->gameObject().SetActive(false);
    show(tutorialUI, false);
    if (battleMsg) battleMsg->SetText("");
    // Enemies may still hold bars when a stage ends, so all of them are hidden and freed here. The
    // list is cleared after the loop, since erasing inside it would upset the iteration.
    for (UIEnemyHP* bar : enemyHPUIAllocList) {
        bar->gameObject().SetActive(false);
        enemyHPUIList.push_back(bar);
    }
    enemyHPUIAllocList.clear();
}

void UIPlay::StartPlay() {
    GamePlayManager* play = GamePlayManager::instance();
    Stage* stage = StageManager::instance() ? StageManager::instance()->GetCurrentStage() : nullptr;
    if (stageText && play)
        stageText->SetText(play->IsBonusStage()
                               ? StringsTolvane::Get("Label_TabBonus") + " " + std::to_string(play->adsStageNo)
                               : StringsTolvane::Get("Label_Stage") + " " + std::to_string(play->GetCurrentStageNo()));
    if (!stage) return;
    std::vector<int> numbers;
    // An empty seat is entered as 0 instead of being skipped, so that index i means the same seat
    // in this list, in slotList and in itemList.
    for (StageCharacterSlot* seat : stage->slotList) numbers.push_back(seat ? seat->GetCharacterNo() : 0);
    SetCharacterSlotInfo(numbers);
    if (characterSlot)
        for (size_t i = 0; i < characterSlot->itemList.size() && i < stage->slotList.size(); ++i)
            characterSlot->itemList[i]->BindSeat(stage->slotList[i]);

    // The very first stage of the very first pass points the player at a seat; the first touch
    // hides the hand again.
    if (play && play->stageNoEvent == 1 && !play->IsBonusStage() && !stage->slotList.empty() && stage->slotList.front()) {
        GameObject* camObj = stage->GetCamera();
        Camera* cam = camObj ? camObj->GetComponent<Camera>() : nullptr;
        if (cam) {
            // The seat lies in the stage's world and the hand in the UI's, so the position goes
            // through screen space: the stage camera projects it here and ShowTutorial turns it
            // back with the UI camera. Depth means nothing on that path and is set to 0.
            Vec3 screen = cam->WorldToScreenPoint(stage->slotList.front()->transform().position());
            ShowTutorial(true, Vec3(screen.x, screen.y, 0));
        }
    }
}

void UIPlay::SkipFailed() {
    if (gameResult) gameResult->OnSkipFailed();
}

void UIPlay::HideResult() {
    if (gameResult) gameResult->gameObject().SetActive(false);
}

void UIPlay::ShowResult(const GameResultInfo& info) {
    // Play may have started with the HUD hidden by the debug switch; the result panel needs it
    // active to be seen.
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    if (battleMsg) battleMsg->SetText("");
    if (gameResult) gameResult->ShowResult(info);
}

void UIPlay::ShowTutorial(bool show_, const Vec3& screenPos) {
    show(tutorialUI, show_);
    if (!tutorialUI) return;
    UIManager* root = UIManager::instance();
    ui::UiCamera* cam = root ? root->GetCamera() : nullptr;
    const Vec3 world = cam ? cam->ScreenToWorldPoint(screenPos) : screenPos;
    const Vec3 p = tutorialUI->transform().position();
    // The hand keeps its own z, so moving it does not change its depth in the UI. Without a UI
    // camera the screen position is used as it is.
    tutorialUI->transform().SetPosition(Vec3(world.x, world.y, p.z));
}

// Takes the bar that has been free longest, or makes a new one when none is left; that one joins
// the pool on release, so kEnemyHPPoolSize is a starting size and not a limit. A pooled bar comes
// out still hidden. Null means that no bar could be made.
UIEnemyHP* UIPlay::AllocEnemyHPUI() {
    UIEnemyHP* bar = nullptr;
    if (enemyHPUIList.empty()) {
        bar = MakeBar();
        if (!bar) return nullptr;
    } else {
        bar = enemyHPUIList.front();
        enemyHPUIList.erase(enemyHPUIList.begin());
    }
    enemyHPUIAllocList.push_back(bar);
    return bar;
}

void UIPlay::ReleaesEnemyHPUI(UIEnemyHP* ui) {
    auto it = std::find(enemyHPUIAllocList.begin(), enemyHPUIAllocList.end(), ui);
    // A bar not on the allocated list is ignored. This covers an enemy that releases its bar after
    // InitUI has already taken it back, which would otherwise put the same bar in the free list
    // twice and lend it to two enemies. It also covers null, as the pointer is not used before
    // this test.
    if (it == enemyHPUIAllocList.end()) return;
    enemyHPUIAllocList.erase(it);
    ui->gameObject().SetActive(false);
    enemyHPUIList.push_back(ui);
}

void UIPlay::OnExitPlay() {
    if (GamePlayManager* play = GamePlayManager::instance()) play->ExitPlay(true);
}

void UIPlay::OnSkipStage() {
    if (GamePlayManager* play = GamePlayManager::instance()) play->SkipStage(false);
}

void UIPlay::OnNext() {
    // The panel is hidden before the flow moves on, so it does not stay up over the next screen.
    if (gameResult) gameResult->gameObject().SetActive(false);
    if (GamePlayManager* play = GamePlayManager::instance()) play->ExitPlay(false);
}

void UIPlay::OnRestartStage() {
    // Only a clear has moved the stage number on; a failed stage is replayed as it is.
    const bool cleared = gameResult && gameResult->resultInfo.clear;
    // Whether the stage was cleared is read first, from the result the panel still holds, and
    // passed on so that the replay picks the right stage.
    if (gameResult) gameResult->gameObject().SetActive(false);
    if (GamePlayManager* play = GamePlayManager::instance()) play->ReplayStage(cleared);
}

void UIPlay::SetBattleMsg(const std::string& msg) {
    if (battleMsg) battleMsg->SetText(msg);
}

void UIPlay::SetCharacterSlotInfo(const std::vector<int>& list) {
    if (characterSlot) characterSlot->SetList(list);
}

void UIPlay::OnMessage(const UIMessage& message) {
    // Sent by the same messages as the lobby's panel, so one switch serves both; other message IDs
    // are ignored.
    if (message.messageID == UIMessageDefine::EnableDebugUI) show(debugUI, true);
    else if (message.messageID == UIMessageDefine::DisableDebugUI) show(debugUI, false);
}

}  // namespace sk::game
