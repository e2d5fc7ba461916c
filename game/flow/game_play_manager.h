// The play flow of one stage at a time: keeps the current stage number (and the number counted
// across passes), loads the stage through the catalogue, starts play, forwards touches to the
// stage, ends the stage with a clear or a fail, and goes back to the lobby, into a replay or
// into a skip request. Reports progression events ("replay_" prefix for replays and picks).
#pragma once

#include <functional>
#include <string>

#include "engine/base/math.h"
#include "engine/scene/object.h"
#include "game/flow/game_play_input.h"
#include "game/flow/game_result_info.h"
#include "game/core/singleton.h"

namespace sk::game {

class Stage;

class GamePlayManager : public SceneboundSingleton<GamePlayManager> {
public:
    // Wires the touch poller; does not register (the first look-up does).
    void Awake() override;

    int GetCurrentStageNo() const { return stageNo; }
    bool IsBonusStage() const { return adsStageNo > 0; }
    // The stage as the HUD names it in English: "Stage N" or "Bonus N".
    std::string StageName() const;
    bool IsStartPlay() const { return startPlay; }
    bool IsInputEnable() const { return inputEnable; }

    void InitLoad(std::function<void()> finish);
    // Loads stage stageNo of the main list, or with `loadADSStage` the bonus stage adsStageNo
    // when one is set (StageManager::LoadStage).
    void LoadStage(bool loadADSStage);
    bool StartPlay();
    void StartPlay(int selectStageNo);
    void StartPlayADSStage(int selectStageNo);
    void OnTouchDown(const Vec3& pos);
    void OnTouchMove(const Vec3& pos);
    void OnTouchUp(const Vec3& pos);
    void StageClear(bool skipStage, float resultPopupTime);
    void StageFail();
    void ExitPlay(bool exitForce);
    void ReplayStage(bool clear);
    void SkipStage(bool inResult);
    // Dresses the launcher characters in the selected skin and the launcher in the selected rope.
    // In the lobby the loaded stage's seats are filled again at once; otherwise the next load
    // shows the new skin.
    void CheckChangeCharacter();
    void MoveBoss(bool move) { inputEnable = !move; }
    void LoadStageDebug(int mode);

    ObjectRef light;  // the scene's main light (fighters read its direction); may be gone
    GamePlayInput* input = nullptr;
    int stageNo = 1;
    int stageNoEvent = 1;
    // The second list's stage being played (from the stage list's bonus tab), 0 for the main
    // list. A bonus stage pays its own result and leaves stageNo, the saved progress and the
    // reward ladder where they were.
    int adsStageNo = 0;
    // The main stage the last clear was for (and its counted number): a restart from its result
    // plays it again, also when the clear wrapped the list to stage 1.
    int clearedStageNo = 0;
    int clearedStageNoEvent = 0;
    bool startPlay = false;
    bool inputEnable = false;
    bool replay = false;
    bool skipStageStart = false;
    bool initLoad = false;
    GameResultInfo resultInfo;

private:
    Stage* CurrentStage() const;
    std::string EventLevel() const;
    int EventNo(int no) const;
    void SendProgression(int status);
    void GoLobby();
    // Behind a transition: the stage loaded afresh and the UI reset, then on a `replay` play
    // started again at once.
    void ReloadStage(bool replay);
    void BeginPlay();
    // Stage number + 1 (and the saved progress), wrapping to stage 1 of the next pass.
    void AdvanceStage();
    // The counted stage number after an advance to `stageNo`.
    void CountAdvance();
    void ShowResultAfter(float seconds);
    // The skip's video ended: `watched` to the end, or `failed` to show at all.
    void FinishSkip(bool watched, bool failed);
    // The loaded stage's launcher takes the selected rope.
    void WearRope();
    void ResetFlags(bool replayFlag);
};

}  // namespace sk::game
