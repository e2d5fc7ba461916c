// The stage catalogue: the stage templates in one flat main list (stage n is element n - 1),
// the same stages grouped by act, and a second list for the stage picker's second tab. It
// instantiates one stage at a time and releases the one before.
#pragma once

#include <vector>

#include "engine/scene/scene.h"
#include "game/core/singleton.h"
#include "game/stage/stage.h"

namespace sk::game {

struct ActList {
    bool show = false;               // authoring state only
    std::vector<Template> stageList;  // the act's stages in play order
};

class StageManager : public SceneboundSingleton<StageManager> {
public:
    void Awake() override;

    int GetStageCount() const { return static_cast<int>(stageList.size()); }
    int GetADSStageCount() const { return static_cast<int>(stageListForADS.size()); }
    // Replaces the current stage with stage `stageNo` (clamped to 1..count) of the main list, or
    // with `adsStage` of the second list. A main number whose stage did not load plays the next
    // one that did (see loadedStageNo). How the stage was picked (the stage list or the play
    // flow) changes nothing of what is loaded.
    void LoadStage(int stageNo, bool adsStage);
    Stage* GetCurrentStage() const { return currentStage.get(); }

    int GetActNoByStageNo(int stageNo) const;
    bool IsActLastStage(int stageNo) const;
    // Positions 1..n of the act's stages. The list is shared: use it before the next call.
    const std::vector<int>& GetActStageList(int actNo);
    int GetTotalStageNo(int actNo, int stageNo) const;

    // The lobby's debug colour buttons store an index here; stages have one colour scheme, so
    // nothing recolours them and nothing reads it.
    void SetColorIndex(int index) { currentColorIndex = index; }

    // Authoring tools.
    void ResizeActList(int count) { actList.resize(count > 0 ? count : 0); }
    void ResizeStageList(int act, int count);
    void AddStageList(int act, const std::vector<Template>& templates);
    void ResizeStageListADS(int count) { stageListForADS.resize(count > 0 ? count : 0); }

    std::vector<Template> stageList;
    std::vector<ActList> actList;
    std::vector<Template> stageListForADS;
    int totalStageCount = 0;
    Ref<Stage> currentStage;
    int currentColorIndex = 0;
    std::vector<int> actStageListTemp;
    int loadedStageNo = 0;     // which main-list number is on screen (0: none)
    int loadedADSStageNo = 0;  // which second-list number is on screen (0: none)

private:
    Stage* Place(const Template& t, int no);
    const Template* GetStage(int stageNo, int& actNo, int& stageIndex) const;
};

}  // namespace sk::game
