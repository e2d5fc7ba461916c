/*
 * Swaps the stage on screen and answers questions about numbering. LoadStage removes the old
 * stage, picks a template from one of the two flat lists, has Place instantiate it and then lets
 * the stage load its character slots. The act queries never touch the flat lists: they add up the
 * lengths of the acts in actList, so their answers fit stageList only while both hold the same
 * stages in the same order.
 */
#include "game/stage/stage_manager.h"

#include <algorithm>

#include "engine/scene/object.h"

namespace sk::game {

void StageManager::Awake() {
    SceneboundSingleton<StageManager>::Awake();
    // Counted only when no total was set beforehand; a nonzero value stays as it is.
    if (totalStageCount == 0)
        for (const ActList& a : actList) totalStageCount += static_cast<int>(a.stageList.size());
}

void StageManager::LoadStage(int stageNo, bool adsStage) {
    if (Stage* old = currentStage.get()) {
        old->Release();
        scene().Destroy(&old->gameObject());
    }
    // All three are cleared before the choice is made, so each early return below leaves no
    // current stage and both numbers at 0.
    currentStage = nullptr;
    loadedStageNo = 0;
    loadedADSStageNo = 0;
    if (adsStage && !stageListForADS.empty()) {
        // The second list: numbered on its own, clamped like the main list. A file that did not
        // load falls back to the main list's stage of that number.
        const int n = std::clamp(stageNo, 1, GetADSStageCount());
        // Only an empty template falls through to the main list. A template that was instantiated
        // but has no Stage ends the call here, with loadedADSStageNo still 0.
        if (stageListForADS[n - 1]) {
            if (Stage* stage = Place(stageListForADS[n - 1], n)) {
                loadedADSStageNo = n;
                stage->LoadCharacterSlot();
            }
            return;
        }
        Log::Warning("bonus stage " + std::to_string(n) + " did not load; playing main stage " + std::to_string(n) + " instead");
    }
    if (stageList.empty()) {
        Log::Error("StageManager: no stage to load");
        return;
    }
    const int count = GetStageCount();
    const int asked = std::clamp(stageNo, 1, count);
    // A stage whose file failed keeps its number; the next stage that loaded plays instead.
    int n = asked;
    // Walks forward with wrap-around and looks at each stage at most once. With 5 stages, 4 asked
    // and both 4 and 5 empty, n goes 4, 5, 1.
    for (int tried = 1; tried < count && !stageList[n - 1]; ++tried) n = n % count + 1;
    if (!stageList[n - 1]) {
        Log::Error("StageManager: no stage to load");
        return;
    }
    if (n != asked)
        Log::Warning("stage " + std::to_string(asked) + " (" + stageList[asked - 1].name +
                     ") did not load; playing stage " + std::to_string(n) + " instead");
    Stage* stage = Place(stageList[n - 1], n);
    if (!stage) return;
    // Set before the slots load, so code reached from LoadCharacterSlot already sees the new
    // number.
    loadedStageNo = n;
    stage->LoadCharacterSlot();
}

Stage* StageManager::Place(const Template& t, int no) {
    GameObject* root = scene().Instantiate(t, Vec3(0), Math::Identity());
    Stage* stage = root->GetComponent<Stage>();
    if (!stage) {
        Log::Error("StageManager: stage " + std::to_string(no) + " has no Stage component");
        return nullptr;
    }
    currentStage = stage;
    return stage;
}

int StageManager::GetActNoByStageNo(int stageNo) const {
    if (stageNo <= 0) return 1;
    int total = 0;
    for (size_t i = 0; i < actList.size(); ++i) {
        total += static_cast<int>(actList[i].stageList.size());
        // With acts of 10 and 8 stages, stage 11 passes the first total (10) and stops at 18,
        // which gives act 2. Stage 19 is past the end and gives act 3, one more than there are
        // acts.
        if (total >= stageNo) return static_cast<int>(i) + 1;
    }
    return static_cast<int>(actList.size()) + 1;
}

bool StageManager::IsActLastStage(int stageNo) const {
    int total = 0;
    for (const ActList& a : actList) {
        total += static_cast<int>(a.stageList.size());
        if (total == stageNo) return true;
    }
    return false;
}

const std::vector<int>& StageManager::GetActStageList(int actNo) {
    actStageListTemp.clear();
    if (actNo >= 1 && actNo <= static_cast<int>(actList.size()))
        for (int i = 1; i <= static_cast<int>(actList[actNo - 1].stageList.size()); ++i) actStageListTemp.push_back(i);
    return actStageListTemp;
}

int StageManager::GetTotalStageNo(int actNo, int stageNo) const {
    int sum = 0;
    for (int i = 0; i < actNo - 1 && i < static_cast<int>(actList.size()); ++i)
        sum += static_cast<int>(actList[i].stageList.size());
    // With acts of 10 and 8, act 2 stage 3 is 10 + 3 = 13. A stage number outside the act gives
    // just the sum of the acts before it, here 10.
    if (actNo >= 1 && actNo <= static_cast<int>(actList.size()) && stageNo >= 1 &&
        stageNo <= static_cast<int>(actList[actNo - 1].stageList.size()))
        return sum + stageNo;
    return sum;
}

const Template* StageManager::GetStage(int stageNo, int& actNo, int& stageIndex) const {
    int first = 1;
    for (size_t i = 0; i < actList.size(); ++i) {
        const int len = static_cast<int>(actList[i].stageList.size());
        // The reverse of GetTotalStageNo: with acts of 10 and 8, stage 13 finds first = 11 in act
        // 2, so stageIndex is 13 - 11 + 1 = 3, counted from 1.
        if (stageNo >= first && stageNo < first + len) {
            actNo = static_cast<int>(i) + 1;
            stageIndex = stageNo - first + 1;
            return &actList[i].stageList[stageIndex - 1];
        }
        first += len;
    }
    actNo = stageIndex = 0;
    return nullptr;
}

void StageManager::ResizeStageList(int act, int count) {
    if (act >= 0 && act < static_cast<int>(actList.size())) actList[act].stageList.resize(count > 0 ? count : 0);
}

void StageManager::AddStageList(int act, const std::vector<Template>& templates) {
    if (act >= 0 && act < static_cast<int>(actList.size()))
        actList[act].stageList.insert(actList[act].stageList.end(), templates.begin(), templates.end());
}

}  // namespace sk::game
