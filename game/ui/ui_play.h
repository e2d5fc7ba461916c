// The play HUD: the layer shown while a stage is played. It carries the exit and skip buttons,
// the tutorial hand, a battle message line, the pool of enemy health bars, the strip of
// character cells, a debug panel and the result screen, which it opens when the play flow
// reports the end of a stage. Owned by the UI root; lives for the whole run.
//
// Every health bar the HUD makes stays its own: at any time a bar is either free (hidden, in
// enemyHPUIList) or lent to an enemy (in enemyHPUIAllocList). More enemies than bars make more
// bars, which then stay in the pool.
#pragma once

#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "game/flow/game_result_info.h"
#include "game/core/ui_message.h"

namespace sk {
class ClipPlayer;
namespace ui {
class Joystick;
class Text;
}  // namespace ui
}  // namespace sk

namespace sk::game {

class UICharacterSlot;
class UIEnemyHP;
class UIGameResult;

class UIPlay : public Component {
public:
    static constexpr int kEnemyHPPoolSize = 10;

    void Awake() override;
    void OnEnable() override;

    // Makes the first health bars (called once by the UI root at its creation).
    void InitCreate();
    // Hides the result and the hand, empties the battle line, takes every lent bar back.
    void InitUI();
    // Play has begun on the loaded stage: the character strip mirrors its seats, and the
    // tutorial hand points at the first seat on the very first stage.
    void StartPlay();
    void ShowResult(const GameResultInfo& info);
    // The result's skip: the video did not play to its end (the buttons press again), or it
    // did (the result goes; the lobby comes next).
    void SkipFailed();
    void HideResult();
    // Shows or hides the hand and places it at the UI world point of `screenPos`.
    void ShowTutorial(bool show, const Vec3& screenPos);

    UIEnemyHP* AllocEnemyHPUI();
    // A bar that is not lent (never lent, or already given back) is ignored.
    void ReleaesEnemyHPUI(UIEnemyHP* ui);

    void OnExitPlay();
    void OnSkipStage();
    // The result screen's hand-over: hide it, then back to the lobby / play the stage again
    // (stepping back over the advance only when the stage was cleared).
    void OnNext();
    void OnRestartStage();

    void SetBattleMsg(const std::string& msg);
    void SetCharacterSlotInfo(const std::vector<int>& list);
    // The HUD counts no enemies: each enemy carries its own health bar (AllocEnemyHPUI).
    ui::Joystick* Joystick() const { return m_joystick; }
    void OnMessage(const UIMessage& message);

    ui::Joystick* m_joystick = nullptr;
    UIGameResult* gameResult = nullptr;
    GameObject* tutorialUI = nullptr;
    ui::Text* battleMsg = nullptr;
    Transform* enemyHPBase = nullptr;
    Template enemyHPInfoUI;
    UICharacterSlot* characterSlot = nullptr;
    GameObject* debugUI = nullptr;
    // The stage being played, at the top ("Stage 7").
    ui::Text* stageText = nullptr;
    // Fades the HUD in each time it is shown.
    ClipPlayer* appear = nullptr;
    std::vector<UIEnemyHP*> enemyHPUIList;
    std::vector<UIEnemyHP*> enemyHPUIAllocList;

private:
    UIEnemyHP* MakeBar();
};

}  // namespace sk::game
