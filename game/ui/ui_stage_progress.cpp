/*
 * Builds a ladder of steps for the act that holds the current stage. RefreshInfo drops the old
 * steps, asks StageManager for the act's positions and the tables for its reward flags, and makes
 * one step per position. Each step picks a boss, reward or normal look, and that look writes the
 * stage number and its state. Positions count within the act, while the numbers shown and compared
 * count across the whole game.
 */
#include "game/ui/ui_stage_progress.h"

#include "engine/scene/object.h"
#include "engine/ui/text.h"
#include "game/flow/game_play_manager.h"
#include "game/data/table_manager.h"
#include "game/data/user_data_manager.h"
#include "game/stage/stage_manager.h"

namespace sk::game {
namespace {
void show(Component* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}
void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
int currentStageNo() {
    GamePlayManager* play = GamePlayManager::instance();
    // Without a play manager the first stage counts as current.
    return play ? play->GetCurrentStageNo() : 1;
}
}  // namespace

void UIStageStepInfo::SetInfo(int stageNo) {
    for (ui::Text* t : {stageNoText01, stageNoText02, stageNoText03})
        if (t) t->SetInteger(stageNo);
    show(passed, false);
    show(current, false);
    show(unplayed, false);
    const int now = currentStageNo();
    // Once the whole list has been cleared, the stages ahead were cleared in an earlier pass.
    UserDataManager* u = UserDataManager::instance();
    const bool looped = u && u->StageLoop() > 0;
    // The current stage never counts as passed, even on a later loop. With stage 5 current, stage
    // 8 shows as unplayed on the first pass and as passed once StageLoop is above 0.
    if (stageNo < now || (looped && stageNo > now)) show(passed, true);
    else if (stageNo == now) show(current, true);
    else show(unplayed, true);
}

void UIStageStep::SetInfo(int actNo, int stageNo, int reward, bool last) {
    StageManager* sm = StageManager::instance();
    const int number = sm ? sm->GetTotalStageNo(actNo, stageNo) : stageNo;
    UIStageStepInfo* look = nullptr;
    // The last stage takes the boss look whatever its reward flag says.
    if (last) {
        show(stepInfoBoss, true);
        show(stepInfoNormal, false);
        show(stepInfoReward, false);
        look = stepInfoBoss;
    } else {
        show(stepInfoBoss, false);
        if (reward == 1) {
            show(stepInfoReward, true);
            show(stepInfoNormal, false);
            look = stepInfoReward;
        } else if (reward == 0) {
            show(stepInfoNormal, true);
            show(stepInfoReward, false);
            look = stepInfoNormal;
        } else {
            return;
        }
    }
    if (look) look->SetInfo(number);
}

void UIScrollViewStageProgress::RefreshInfo() {
    Scene& s = gameObject().scene();
    // Old steps leave the layout at once and are destroyed at the end of the frame.
    for (UIStageStep* step : itemList) {
        step->gameObject().SetActive(false);
        s.Destroy(&step->gameObject());
    }
    itemList.clear();
    StageManager* sm = StageManager::instance();
    // The old steps are already gone here, so a strip that cannot be built stays empty.
    if (!sm || !item || !itemBase) return;
    const int act = sm->GetActNoByStageNo(currentStageNo());
    const std::vector<int> positions = sm->GetActStageList(act);
    const int n = static_cast<int>(positions.size());
    if (n == 0) return;
    // The reward flags of the act's own stages: the ladder counts game-wide stage numbers.
    const std::vector<int32_t> flags = TableManager::instance()->GetStageRewardList(sm->GetTotalStageNo(act, 1), n);
    for (int i = 0; i < n; ++i) {
        GameObject* o = s.Instantiate(item, itemBase);
        auto* step = o->GetComponent<UIStageStep>();
        // An instance without the step component is destroyed so that it takes no room in the
        // layout.
        if (!step) {
            s.Destroy(o);
            continue;
        }
        // A flag list shorter than the act counts as 0, the normal look.
        const int reward = i < static_cast<int>(flags.size()) ? flags[i] : 0;
        step->SetInfo(act, positions[i], reward, i == n - 1);
        itemList.push_back(step);
    }
}

}  // namespace sk::game
