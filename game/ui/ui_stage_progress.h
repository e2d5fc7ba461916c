// The stage progress strip of the lobby: one step per stage of the current act, each drawn in
// one of three looks (normal, reward, boss for the act's last stage) and one of three states
// (passed, current, unplayed). The strip owns its steps and rebuilds them on each RefreshInfo.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace sk::ui {
class Text;
}

namespace sk::game {

class UIStageStepInfo : public Component {
public:
    // Writes the game-wide stage number and shows the state it has against the current stage.
    void SetInfo(int stageNo);

    GameObject* passed = nullptr;
    GameObject* current = nullptr;
    GameObject* unplayed = nullptr;
    ui::Text* stageNoText01 = nullptr;
    ui::Text* stageNoText02 = nullptr;
    ui::Text* stageNoText03 = nullptr;
};

class UIStageStep : public Component {
public:
    // `stageNo` is the position in act `actNo`; `reward` 1 marks the end of a reward segment.
    void SetInfo(int actNo, int stageNo, int reward, bool last);

    UIStageStepInfo* stepInfoNormal = nullptr;
    UIStageStepInfo* stepInfoReward = nullptr;
    UIStageStepInfo* stepInfoBoss = nullptr;
};

class UIScrollViewStageProgress : public Component {
public:
    void RefreshInfo();

    Transform* itemBase = nullptr;
    Template item;
    GameObject* viewPort = nullptr;
    std::vector<UIStageStep*> itemList;
};

}  // namespace sk::game
