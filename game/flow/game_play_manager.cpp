#include "game/flow/game_play_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/platform/device.h"
#include "engine/scene/object.h"
#include "engine/time/clock.h"
#include "game/core/play_flow.h"
#include "game/flow/game_manager.h"
#include "game/core/run_report.h"
#include "game/services/sound_manager.h"
#include "game/data/table_manager.h"
#include "game/data/user_data_manager.h"
#include "game/services/analytics.h"
#include "game/services/tolvane_applovin_max.h"
#include "game/stage/stage_manager.h"
#include "game/stage/stage.h"
#include "game/throw/character_list.h"
#include "game/throw/slingshot.h"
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
    // The simulation under the play flow asks and tells it through these.
    PlayFlow::Install({
        [] {
            GamePlayManager* play = instance();
            return play && play->IsStartPlay();
        },
        []() -> GameObject* {
            GamePlayManager* play = IsInstance() ? instance() : nullptr;
            return play && play->light ? play->light.get() : nullptr;
        },
        [](bool skipStage, float resultPopupTime) {
            if (GamePlayManager* play = instance()) play->StageClear(skipStage, resultPopupTime);
        },
        [] {
            if (GamePlayManager* play = instance()) play->StageFail();
        },
    });
    input = GetComponent<GamePlayInput>();
    if (!input) return;
    // The poller can outlive this component (it is a separate component of the object).
    Ref<GamePlayManager> self(this);
    input->onTouchStart = [self](Vec3 p) {
        if (GamePlayManager* m = self.get()) m->OnTouchDown(p);
    };
    input->onTouchMove = [self](Vec3 p) {
        if (GamePlayManager* m = self.get()) m->OnTouchMove(p);
    };
    input->onTouchFinish = [self](Vec3 p) {
        if (GamePlayManager* m = self.get()) m->OnTouchUp(p);
    };
}

Stage* GamePlayManager::CurrentStage() const {
    StageManager* sm = StageManager::instance();
    return sm ? sm->GetCurrentStage() : nullptr;
}

// The stage number counted across passes, in 64 bits and kept inside the 32 of the field
// however large a stored pass count is.
int GamePlayManager::EventNo(int no) const {
    UserDataManager* u = user();
    const int64_t counted = int64_t{no} + int64_t{u ? u->StageLoop() : 0} * 10000;
    return static_cast<int>(std::clamp<int64_t>(counted, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string GamePlayManager::EventLevel() const {
    if (adsStageNo > 0) return "bonus_" + std::to_string(adsStageNo);
    return (replay ? "replay_" : "") + std::to_string(stageNoEvent);
}

std::string GamePlayManager::StageName() const {
    return adsStageNo > 0 ? "Bonus " + std::to_string(adsStageNo) : "Stage " + std::to_string(stageNo);
}

void GamePlayManager::SendProgression(int status) {
    GameManager* gm = GameManager::instance();
    if (!gm || gm->DebugMode) return;
    if (Analytics* a = Analytics::instance()) a->LogEventGAProgression(static_cast<GAProgressionStatus>(status), EventLevel());
}

void GamePlayManager::ResetFlags(bool replayFlag) {
    replay = replayFlag;
    skipStageStart = false;
    startPlay = false;
    inputEnable = false;
}

void GamePlayManager::InitLoad(std::function<void()> finish) {
    if (CharacterList* pools = CharacterList::instance()) {
        // The pools are built in the saved skin's look.
        if (UserDataManager* u = user()) pools->SetSkin(u->GetSelectCharacterNo());
        pools->InitCharacterPool();
    }
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    gm->Delay(0.5f, this, [this, finish = std::move(finish)] {
        UserDataManager* u = user();
        StageManager* sm = StageManager::instance();
        if (!u || !sm) return;
        stageNo = u->PlayStage();
        if (stageNo > sm->GetStageCount()) stageNo = 1;
        stageNoEvent = EventNo(stageNo);
        adsStageNo = 0;
        LoadStage(false);
        Time::SetTimeScale(1);
        ResetFlags(false);
        initLoad = true;
        if (finish) finish();
    });
}

void GamePlayManager::LoadStage(bool loadADSStage) {
    StageManager* sm = StageManager::instance();
    if (!sm) return;
    if (loadADSStage && adsStageNo > 0) {
        sm->LoadStage(adsStageNo, true);
        WearRope();
        return;
    }
    adsStageNo = 0;
    sm->LoadStage(stageNo, false);
    WearRope();
    // The catalogue moved on past a stage that did not load: play, count and save from there.
    const int played = sm->loadedStageNo;
    if (played > 0 && stageNo >= 1 && stageNo <= sm->GetStageCount() && played != stageNo) {
        stageNo = played;
        stageNoEvent = EventNo(played);
    }
}

bool GamePlayManager::StartPlay() {
    if (!initLoad) return false;
    if (GameManager* gm = GameManager::instance()) gm->Delay(0.1f, this, [this] { BeginPlay(); });
    SendProgression(static_cast<int>(GAProgressionStatus::Start));
    return true;
}

void GamePlayManager::BeginPlay() {
    if (input) input->SetEnable(true);
    RunReport::Get().PlayStarted(adsStageNo > 0 ? adsStageNo : stageNo, Time::time(), adsStageNo > 0 ? "bonus" : "main",
                                 StageName());
    if (Stage* s = CurrentStage()) s->StartPlay();
    if (UIPlay* h = hud()) h->StartPlay();
    startPlay = true;
    inputEnable = true;
    resultInfo.Clear();
}

void GamePlayManager::StartPlay(int selectStageNo) {
    StageManager* sm = StageManager::instance();
    if (!sm) return;
    stageNo = selectStageNo > sm->GetStageCount() ? 1 : selectStageNo;
    adsStageNo = 0;
    replay = true;
    stageNoEvent = EventNo(stageNo);
    LoadStage(false);
    if (GameManager* gm = GameManager::instance()) gm->Delay(0.2f, this, [this] { StartPlay(); });
}

void GamePlayManager::StartPlayADSStage(int selectStageNo) {
    StageManager* sm = StageManager::instance();
    if (!sm) return;
    // The main progress (stageNo) stays: the bonus stage is played beside it.
    adsStageNo = selectStageNo > sm->GetADSStageCount() || selectStageNo < 1 ? 1 : selectStageNo;
    LoadStage(true);
    if (GameManager* gm = GameManager::instance()) gm->Delay(0.2f, this, [this] { StartPlay(); });
}

void GamePlayManager::OnTouchDown(const Vec3& pos) {
    if (!inputEnable) return;
    if (Stage* s = CurrentStage()) s->OnTouchDown(pos);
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
    const int playedEvent = stageNoEvent;
    const int playedStageNo = stageNo;
    RunReport::Get().StageEnded("clear", Time::time());
    startPlay = false;
    inputEnable = false;
    if (Stage* s = CurrentStage()) s->ClearStage();
    if (!skipStage) SoundManager::PlayEffect("clear");  // a skipped stage passes without a fanfare
    SendProgression(static_cast<int>(GAProgressionStatus::Complete));

    UserDataManager* u = user();
    StageManager* sm = StageManager::instance();
    if (!u || !sm) return;  // quitting
    resultInfo.clear = true;
    resultInfo.actClear = false;
    resultInfo.rewardGold = 100;
    if (adsStageNo > 0) {
        // A bonus stage pays its gold and nothing else moves: no progress, no reward ladder.
        ShowResultAfter(resultPopupTime);
        return;
    }
    clearedStageNo = playedStageNo;
    clearedStageNoEvent = playedEvent;
    AdvanceStage();
    if (playedEvent == 1) resultInfo.isFirstStage = true;
    if (u->GetImmortalCount() > 0) u->DecImmortalCount();
    resultInfo.actClear = sm->IsActLastStage(playedStageNo);
    // A collectible left in the stage: the result also offers to play the stage again for it.
    if (Stage* s = CurrentStage()) resultInfo.missStuff = s->stageStuff && s->stageStuff->IsMissed();
    FillRewardGauge();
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
    if (!u) return;
    const Table_StageRewardInfo* info = TableManager::instance()->GetStageRewardInfo(u->GetStageRewardIndex());
    if (!info || info->stageProgressCount < 1) return;
    const float count = static_cast<float>(info->stageProgressCount);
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
    if (GameManager* gm = GameManager::instance()) gm->CheckStageReward();
}

void GamePlayManager::AdvanceStage() {
    UserDataManager* u = user();
    StageManager* sm = StageManager::instance();
    if (!u || !sm) return;  // quitting
    ++stageNo;
    if (stageNoEvent < std::numeric_limits<int32_t>::max()) ++stageNoEvent;
    u->SaveStage(stageNo);
    if (stageNo > sm->GetStageCount()) {
        stageNo = 1;
        u->IncStageLoop();
        stageNoEvent = EventNo(1);
    }
}

void GamePlayManager::ShowResultAfter(float seconds) {
    if (GameManager* gm = GameManager::instance())
        gm->Delay(seconds, this, [this] {
            if (UIPlay* h = hud()) h->ShowResult(resultInfo);
        });
}

void GamePlayManager::StageFail() {
    if (!startPlay) return;
    RunReport::Get().StageEnded("fail", Time::time());
    if (Stage* s = CurrentStage()) s->ClearStage();
    startPlay = false;
    inputEnable = false;
    SoundManager::PlayEffect("fail");
    SendProgression(static_cast<int>(GAProgressionStatus::Fail));
    ShowResultAfter(3.0f);
}

void GamePlayManager::ExitPlay(bool exitForce) {
    if (exitForce && !startPlay) return;
    RunReport::Get().StageEnded("none", Time::time());
    startPlay = false;
    GoLobby();
}

namespace {
// The popup manager of the UI root, or none (no UI, or quitting).
UIPopupManager* popups() {
    UIManager* ui = UIManager::instance();
    return ui ? ui->GetPopupManager() : nullptr;
}
}  // namespace

void GamePlayManager::WearRope() {
    UserDataManager* u = user();
    Stage* s = CurrentStage();
    if (u && s && s->sllingshot) s->sllingshot->SetRope(u->GetSelectWebNo());
}

void GamePlayManager::CheckChangeCharacter() {
    WearRope();
    CharacterList* pools = CharacterList::instance();
    UserDataManager* u = user();
    if (!pools || !u || !pools->SetSkin(u->GetSelectCharacterNo())) return;
    // Picked in the lobby (the inventory's close): the seats on screen take the new look now.
    UIManager* ui = UIManager::instance();
    if (initLoad && !startPlay && ui && ui->LobbyShown()) LoadStage(false);
}

void GamePlayManager::GoLobby() {
    adsStageNo = 0;
    ReloadStage(false);
}

// The transition runs its ready step frames later, from the popup's own wait: it goes through a
// handle to this manager.
void GamePlayManager::ReloadStage(bool replay) {
    UIPopupManager* pm = popups();
    if (!pm) return;
    Ref<GamePlayManager> self(this);
    pm->ShowTransition(
        [self, replay](std::function<void()> next) {
            if (GamePlayManager* m = self.get()) {
                m->CheckChangeCharacter();
                m->LoadStage(replay && m->adsStageNo > 0);
                UIManager* ui = UIManager::instance();
                if (ui) ui->InitUI();
                Time::SetTimeScale(1);
                m->ResetFlags(replay);
                if (replay) {
                    if (ui) ui->StartPlay();
                    m->StartPlay();
                }
            }
            if (next) next();
        },
        nullptr);
}

void GamePlayManager::ReplayStage(bool clear) {
    // Undo the advance of the clear: back to the stage just played, which after the catalogue's
    // last stage is that stage and not the next pass's first. A bonus stage advanced nothing.
    if (clear && adsStageNo == 0 && clearedStageNo > 0) {
        stageNo = clearedStageNo;
        stageNoEvent = clearedStageNoEvent;
    }
    ReloadStage(true);
}

void GamePlayManager::SkipStage(bool inResult) {
    UIManager* ui = UIManager::instance();
    if (!ui) return;
    if (!Device::IsNetworkReachable()) {
        if (UIGlobal* global = ui->GetGlobalUI()) global->ShowInternetFail();
        return;
    }
    if ((!startPlay && !inResult) || skipStageStart) return;
    skipStageStart = true;
    if (UIPopupManager* pm = ui->GetPopupManager()) pm->ShowLoadingUI(true);
    // A skip is paid for with a rewarded video; watched to the end, the stage counts as
    // passed (without gold) and the player goes on from the lobby.
    TolvaneApplovinMax* ads = TolvaneApplovinMax::instance();
    if (!ads) return;  // quitting
    Ref<GamePlayManager> self(this);
    ads->ShowRewardVideo(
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
    if (!skipStageStart) return;
    if (!watched) {
        skipStageStart = false;
        if (failed && ui && ui->GetGlobalUI()) ui->GetGlobalUI()->ShowAdsFail();
        if (UIPlay* h = hud())
            if (h->gameResult) h->gameResult->OnSkipFailed();
        return;
    }
    if (startPlay) {
        startPlay = false;
        inputEnable = false;
        RunReport::Get().StageEnded("none", Time::time());
        if (Stage* s = CurrentStage()) s->ClearStage();
        SendProgression(static_cast<int>(GAProgressionStatus::Complete));
        if (adsStageNo == 0) AdvanceStage();
    } else if (!resultInfo.clear) {
        // Skipped from the result of a failed stage; a cleared stage has advanced already.
        SendProgression(static_cast<int>(GAProgressionStatus::Complete));
        if (adsStageNo == 0) AdvanceStage();
    }
    if (UIPlay* h = hud())
        if (h->gameResult) h->gameResult->gameObject().SetActive(false);
    GoLobby();
}

void GamePlayManager::LoadStageDebug(int mode) {
    StageManager* sm = StageManager::instance();
    if (!sm) return;
    const int count = sm->GetStageCount();
    if (mode == 1 && stageNo < count) ++stageNo;
    else if (mode == -1 && stageNo > 1) --stageNo;
    stageNoEvent = EventNo(stageNo);
    adsStageNo = 0;
    LoadStage(false);
    if (UIManager* ui = UIManager::instance()) ui->InitUI();
    startPlay = false;
    replay = false;
}

}  // namespace sk::game
