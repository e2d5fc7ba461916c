/*
 * Runs a stage from loading through touch input to its end and decides what comes next. StartPlay
 * waits briefly, then BeginPlay raises startPlay and inputEnable; touches reach the current stage
 * while inputEnable is up, and a clear or fail counts only while startPlay is up, so the first end
 * of a play wins. A clear reports itself, advances the stage numbers and fills resultInfo, which
 * the HUD shows after a delay. stageNo picks the stage to load, while stageNoEvent, with 10000
 * added per loop, labels it in analytics. InitLoad must have finished before StartPlay accepts a
 * play.
 */
#include "game/core/game_play_manager.h"

#include <algorithm>

#include "engine/platform/device.h"
#include "engine/scene/object.h"
#include "engine/time/clock.h"
#include "game/core/game_manager.h"
#include "game/core/run_report.h"
#include "game/core/sound_manager.h"
#include "game/data/table_manager.h"
#include "game/data/user_data_manager.h"
#include "game/services/analytics.h"
#include "game/services/tolvane_applovin_max.h"
#include "game/stage/stage_manager.h"
#include "game/throw/character_list.h"
#include "game/ui/ui_global.h"
#include "game/ui/ui_game_result.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_play.h"
#include "game/ui/ui_popup_manager.h"

namespace sk::game {

namespace {
UserDataManager* user() { return UserDataManager::instance(); }
UIPlay* hud() {
    UIManager* ui = UIManager::instance();
    return ui ? ui->GetPlayUI() : nullptr;
}
}  // namespace

void GamePlayManager::Awake() {
    input = GetComponent<GamePlayInput>();
    if (!input) return;
    input->onTouchStart = [this](Vec3 p) { OnTouchDown(p); };
    input->onTouchMove = [this](Vec3 p) { OnTouchMove(p); };
    input->onTouchFinish = [this](Vec3 p) { OnTouchUp(p); };
}

Stage* GamePlayManager::CurrentStage() const {
    StageManager* sm = StageManager::instance();
    return sm ? sm->GetCurrentStage() : nullptr;
}

// Stage 12 in loop 1 reads "10012", and "replay_10012" when replayed. It uses the current numbers,
// so events about a finished stage must be sent before AdvanceStage.
std::string GamePlayManager::EventLevel() const {
    return (replay ? "replay_" : "") + std::to_string(stageNoEvent);
}

void GamePlayManager::SendProgression(int status) {
    if (GameManager::instance()->DebugMode) return;
    if (Analytics* a = Analytics::instance()) a->LogEventGAProgression(static_cast<GAProgressionStatus>(status), EventLevel());
}

// Leaves the manager between plays: touches and stage ends are ignored until BeginPlay, and a new
// skip may be asked for.
void GamePlayManager::ResetFlags(bool replayFlag) {
    replay = replayFlag;
    skipStageStart = false;
    startPlay = false;
    inputEnable = false;
}

void GamePlayManager::InitLoad(std::function<void()> finish) {
    if (CharacterList* pools = CharacterList::instance()) pools->InitCharacterPool();
    GameManager::instance()->Delay(0.5f, [this, finish = std::move(finish)] {
        UserDataManager* u = user();
        stageNo = u->PlayStage();
        // AdvanceStage saves the number before it wraps, so a save may hold one past the last
        // stage; that means stage 1 again.
        if (stageNo > StageManager::instance()->GetStageCount()) stageNo = 1;
        // Stage 12 in loop 2 becomes 20012, which keeps loops apart in the analytics.
        stageNoEvent = stageNo + u->StageLoop() * 10000;
        LoadStage(false, false);
        Time::SetTimeScale(1);
        ResetFlags(false);
        // Raised only after the stage is loaded; until then StartPlay returns false.
        initLoad = true;
        if (finish) finish();
    });
}

void GamePlayManager::LoadStage(bool selectStage, bool loadADSStage) {
    StageManager::instance()->LoadStage(stageNo, selectStage, loadADSStage);
}

bool GamePlayManager::StartPlay() {
    if (!initLoad) return false;
    GameManager::instance()->Delay(0.1f, [this] { BeginPlay(); });
    SendProgression(static_cast<int>(GAProgressionStatus::Start));
    return true;
}

// The second half of StartPlay, run 0.1 s later. The stage and HUD are started before the flags go
// up, so an end reported while they start is ignored. Clearing resultInfo here keeps the last
// play's rewards out of this one's result.
void GamePlayManager::BeginPlay() {
    if (input) input->SetEnable(true);
    RunReport::Get().PlayStarted(stageNo, Time::time());
    if (Stage* s = CurrentStage()) s->StartPlay();
    if (UIPlay* h = hud()) h->StartPlay();
    startPlay = true;
    inputEnable = true;
    resultInfo.Clear();
}

// Plays a chosen stage as a replay; a number past the last stage falls back to 1. The 0.2 s here
// and the 0.1 s in StartPlay() add up to about 0.3 s before touches count.
void GamePlayManager::StartPlay(int selectStageNo) {
    stageNo = selectStageNo > StageManager::instance()->GetStageCount() ? 1 : selectStageNo;
    replay = true;
    stageNoEvent = stageNo + user()->StageLoop() * 10000;
    LoadStage(true, false);
    GameManager::instance()->Delay(0.2f, [this] { StartPlay(); });
}

// Like StartPlay(int), but checks the number against the count of ADS stages and leaves the replay
// flag as it was.
void GamePlayManager::StartPlayADSStage(int selectStageNo) {
    stageNo = selectStageNo > StageManager::instance()->GetADSStageCount() ? 1 : selectStageNo;
    stageNoEvent = stageNo + user()->StageLoop() * 10000;
    LoadStage(true, true);
    GameManager::instance()->Delay(0.2f, [this] { StartPlay(); });
}

void GamePlayManager::OnTouchDown(const Vec3& pos) {
    if (!inputEnable) return;
    if (Stage* s = CurrentStage()) s->OnTouchDown(pos);
    // True only for stage 1 in loop 0; the same stage in loop 1 is 10001 and leaves the tutorial
    // alone.
    if (stageNoEvent == 1)
        if (UIPlay* h = hud()) h->ShowTutorial(false, Vec3(0));
}

void GamePlayManager::OnTouchMove(const Vec3& pos) {
    if (!inputEnable) return;
    if (Stage* s = CurrentStage()) s->OnTouchMove(pos);
}

void GamePlayManager::OnTouchUp(const Vec3& pos) {
    if (!inputEnable) return;
    if (Stage* s = CurrentStage()) s->OnTouchUp(pos);
}

void GamePlayManager::StageClear(bool skipStage, float resultPopupTime) {
    if (!startPlay) return;
    // Both numbers are kept because AdvanceStage below changes them, while the first-stage and
    // act-end checks concern the stage just played.
    const int playedEvent = stageNoEvent;
    const int playedStageNo = stageNo;
    RunReport::Get().StageEnded("clear", Time::time());
    startPlay = false;
    inputEnable = false;
    if (Stage* s = CurrentStage()) s->ClearStage(true, skipStage);
    if (!skipStage) SoundManager::PlayEffect("clear");  // a skipped stage passes without a fanfare
    // Must come before AdvanceStage, or the event would carry the next stage's number.
    SendProgression(static_cast<int>(GAProgressionStatus::Complete));

    AdvanceStage();

    UserDataManager* u = user();
    resultInfo.clear = true;
    resultInfo.actClear = false;
    resultInfo.rewardGold = 100;
    if (playedEvent == 1) resultInfo.isFirstStage = true;
    if (u->GetImmortalCount() > 0) u->DecImmortalCount();
    StageManager* sm = StageManager::instance();
    resultInfo.actClear = sm->IsActLastStage(playedStageNo);
    FillRewardGauge();
    // Character and rope rewards use separate notify key ranges: character 7 gives 1007, rope 7
    // gives 2007. A character is only added as unlocked here, whereas FillRewardGauge gives a rope
    // outright.
    if (resultInfo.rewardItemNo > 0 && resultInfo.rewardComplete && resultInfo.rewardItemType == ItemType::character) {
        u->AddNotifyKey(resultInfo.rewardItemNo + 1000);
        u->AddUnlockCharacter(resultInfo.rewardItemNo);
    }
    ShowResultAfter(resultPopupTime);
}

void GamePlayManager::FillRewardGauge() {
    // Each clear is one step of the current segment of the stage-reward ladder; the segment's
    // last step completes it and the ladder moves on to the next reward the player lacks.
    UserDataManager* u = user();
    const Table_StageRewardInfo* info = TableManager::instance()->GetStageRewardInfo(u->GetStageRewardIndex());
    // With no reward left, or a segment without steps, the reward fields of resultInfo stay as
    // they are; this also keeps the divisions below from dividing by zero.
    if (!info || info->stageProgressCount < 1) return;
    const float count = static_cast<float>(info->stageProgressCount);
    // The clamp keeps the gauge from passing 100. With 5 steps and 3 saved, the gauge starts at 60
    // and adds 20, and step 4 is stored; the next clear starts at 80, reaches 100 and completes
    // the segment.
    const int step = std::min(u->GetStageRewardStep(), info->stageProgressCount - 1);
    resultInfo.rewardItemType = info->itemType;
    resultInfo.rewardItemNo = info->itemNo;
    resultInfo.rewardProgressCurrent = 100.0f * static_cast<float>(step) / count;
    resultInfo.rewardProgressAdd = 100.0f / count;
    resultInfo.rewardComplete = step + 1 >= info->stageProgressCount;
    if (!resultInfo.rewardComplete) {
        u->IncStageRewardStep();
        return;
    }
    if (info->itemType == ItemType::rope) {
        u->AddNotifyKey(info->itemNo + 2000);
        u->AddWeb(info->itemNo);
    }
    u->IncStageRewardIndex();
    // The new index may point at something the player already owns, so it is moved on at once.
    GameManager::instance()->CheckStageReward();
}

// Moves to the next stage, wrapping after the last. With 50 stages, clearing 50 in loop 0 saves
// 51, then sets stageNo to 1, raises the loop and, with the loop now 1, sets stageNoEvent to
// 10001.
void GamePlayManager::AdvanceStage() {
    UserDataManager* u = user();
    ++stageNo;
    ++stageNoEvent;
    u->SaveStage(stageNo);
    if (stageNo > StageManager::instance()->GetStageCount()) {
        stageNo = 1;
        u->IncStageLoop();
        // Computed after the loop count is raised, so that the label belongs to the new loop.
        stageNoEvent = 1 + u->StageLoop() * 10000;
    }
}

void GamePlayManager::ShowResultAfter(float seconds) {
    // The manager may be gone when the delay ends; the Ref then yields null and nothing is shown.
    // resultInfo is read at that moment, not copied now.
    Ref<GamePlayManager> self(this);
    GameManager::instance()->Delay(seconds, [self] {
        GamePlayManager* play = self.get();
        UIPlay* h = hud();
        if (play && h) h->ShowResult(play->resultInfo);
    });
}

void GamePlayManager::StageFail() {
    if (!startPlay) return;
    RunReport::Get().StageEnded("fail", Time::time());
    if (Stage* s = CurrentStage()) s->ClearStage(false, false);
    startPlay = false;
    inputEnable = false;
    SoundManager::PlayEffect("fail");
    SendProgression(static_cast<int>(GAProgressionStatus::Fail));
    ShowResultAfter(3.0f);
}

void GamePlayManager::ExitPlay(bool exitForce) {
    // A forced exit is ignored unless a stage is being played; a plain one goes to the lobby from
    // any state.
    if (exitForce && !startPlay) return;
    RunReport::Get().StageEnded("none", Time::time());
    startPlay = false;
    GoLobby();
}

// The swap runs inside the transition's callback, and next is called last, once the stage, UI,
// time scale and flags are ready. The stage loaded is the current stageNo, already advanced after
// a clear or skip.
void GamePlayManager::GoLobby() {
    UIManager* ui = UIManager::instance();
    ui->GetPopupManager()->ShowTransition(
        [this](std::function<void()> next) {
            CheckChangeCharacter();
            LoadStage(false, false);
            UIManager::instance()->InitUI();
            Time::SetTimeScale(1);
            ResetFlags(false);
            if (next) next();
        },
        nullptr);
}

void GamePlayManager::ReplayStage(bool clear) {
    if (clear) {
        --stageNo;
        --stageNoEvent;
    }
    UIManager::instance()->GetPopupManager()->ShowTransition(
        [this](std::function<void()> next) {
            CheckChangeCharacter();
            LoadStage(false, false);
            UIManager* ui = UIManager::instance();
            ui->InitUI();
            Time::SetTimeScale(1);
            // Set before StartPlay, which sends its start event at once and needs the replay
            // prefix.
            ResetFlags(true);
            ui->StartPlay();
            StartPlay();
            if (next) next();
        },
        nullptr);
}

void GamePlayManager::SkipStage(bool inResult) {
    UIManager* ui = UIManager::instance();
    if (!Device::IsNetworkReachable()) {
        ui->GetGlobalUI()->ShowInternetFail();
        return;
    }
    // A skip needs a running play or the result screen, and no other skip under way.
    if ((!startPlay && !inResult) || skipStageStart) return;
    skipStageStart = true;
    ui->GetPopupManager()->ShowLoadingUI(true);
    // A skip is paid for with a rewarded video; watched to the end, the stage counts as
    // passed (without gold) and the player goes on from the lobby.
    Ref<GamePlayManager> self(this);
    TolvaneApplovinMax::instance()->ShowRewardVideo(
        [self](int result) {
            if (GamePlayManager* p = self.get()) p->FinishSkip(result == 1, false);
        },
        [self](int ready) {
            if (ready == 1) return;
            if (GamePlayManager* p = self.get()) p->FinishSkip(false, true);
        });
}

void GamePlayManager::FinishSkip(bool watched, bool failed) {
    UIManager* ui = UIManager::instance();
    if (ui && ui->GetPopupManager()) ui->GetPopupManager()->ShowLoadingUI(false);
    // After an unwatched video the flag is down, so a later callback stops here. After a watched
    // one it stays up until GoLobby resets the flags, which keeps SkipStage from starting another.
    if (!skipStageStart) return;
    if (!watched) {
        skipStageStart = false;
        if (failed && ui && ui->GetGlobalUI()) ui->GetGlobalUI()->ShowAdsFail();
        if (UIPlay* h = hud())
            if (h->gameResult) h->gameResult->OnSkipFailed();
        return;
    }
    // Skipped in mid-play: the stage is ended directly rather than through StageClear, so no
    // reward gauge is filled and no result is scheduled.
    if (startPlay) {
        startPlay = false;
        inputEnable = false;
        RunReport::Get().StageEnded("none", Time::time());
        if (Stage* s = CurrentStage()) s->ClearStage(true, true);
        SendProgression(static_cast<int>(GAProgressionStatus::Complete));
        AdvanceStage();
    } else if (!resultInfo.clear) {
        // Skipped from the result of a failed stage; a cleared stage has advanced already.
        SendProgression(static_cast<int>(GAProgressionStatus::Complete));
        // Follows the event for the same reason as in StageClear: the label must still name the
        // skipped stage.
        AdvanceStage();
    }
    if (UIPlay* h = hud())
        if (h->gameResult) h->gameResult->gameObject().SetActive(false);
    GoLobby();
}

// Mode 1 steps forward and -1 back, held between 1 and the stage count; any other mode reloads the
// current stage. Nothing is saved.
void GamePlayManager::LoadStageDebug(int mode) {
    const int count = StageManager::instance()->GetStageCount();
    if (mode == 1 && stageNo < count) ++stageNo;
    else if (mode == -1 && stageNo > 1) --stageNo;
    stageNoEvent = stageNo + user()->StageLoop() * 10000;
    LoadStage(true, false);
    UIManager::instance()->InitUI();
    startPlay = false;
    replay = false;
}

}  // namespace sk::game
