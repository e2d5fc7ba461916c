#include "game/core/game_play_manager.h"

#include "engine/platform/device.h"
#include "engine/scene/object.h"
#include "engine/time/clock.h"
#include "game/core/game_manager.h"
#include "game/core/run_report.h"
#include "game/core/sound_manager.h"
#include "game/data/user_data_manager.h"
#include "game/services/analytics.h"
#include "game/stage/stage_manager.h"
#include "game/throw/character_list.h"
#include "game/ui/ui_global.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_manager.h"

namespace sk::game {

namespace {
UserDataManager* user() { return UserDataManager::instance(); }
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

std::string GamePlayManager::EventLevel() const {
    return (replay ? "replay_" : "") + std::to_string(stageNoEvent);
}

void GamePlayManager::SendProgression(int status) {
    if (GameManager::instance()->DebugMode) return;
    if (Analytics* a = Analytics::instance()) a->LogEventGAProgression(static_cast<GAProgressionStatus>(status), EventLevel());
}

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
        if (stageNo > StageManager::instance()->GetStageCount()) stageNo = 1;
        stageNoEvent = stageNo + u->StageLoop() * 10000;
        LoadStage(false, false);
        Time::SetTimeScale(1);
        ResetFlags(false);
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

void GamePlayManager::BeginPlay() {
    if (input) input->SetEnable(true);
    RunReport::Get().PlayStarted(stageNo, Time::time());
    if (Stage* s = CurrentStage()) s->StartPlay();
    // The play HUD's own start comes with the HUD.
    startPlay = true;
    inputEnable = true;
    resultInfo.Clear();
}

void GamePlayManager::StartPlay(int selectStageNo) {
    stageNo = selectStageNo > StageManager::instance()->GetStageCount() ? 1 : selectStageNo;
    replay = true;
    stageNoEvent = stageNo + user()->StageLoop() * 10000;
    LoadStage(true, false);
    GameManager::instance()->Delay(0.2f, [this] { StartPlay(); });
}

void GamePlayManager::StartPlayADSStage(int selectStageNo) {
    stageNo = selectStageNo > StageManager::instance()->GetADSStageCount() ? 1 : selectStageNo;
    stageNoEvent = stageNo + user()->StageLoop() * 10000;
    LoadStage(true, true);
    GameManager::instance()->Delay(0.2f, [this] { StartPlay(); });
}

void GamePlayManager::OnTouchDown(const Vec3& pos) {
    if (!inputEnable) return;
    if (Stage* s = CurrentStage()) s->OnTouchDown(pos);
    // At the very first stage the play HUD's tutorial hand goes away here, once the HUD exists.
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
    RunReport::Get().StageEnded("clear", Time::time());
    startPlay = false;
    inputEnable = false;
    if (Stage* s = CurrentStage()) s->ClearStage(true, skipStage);
    SoundManager::PlayEffect("clear");
    SendProgression(static_cast<int>(GAProgressionStatus::Complete));

    UserDataManager* u = user();
    ++stageNo;
    ++stageNoEvent;
    u->SaveStage(stageNo);
    if (stageNo > StageManager::instance()->GetStageCount()) {
        stageNo = 1;
        u->IncStageLoop();
        stageNoEvent = 1 + u->StageLoop() * 10000;
    }

    resultInfo.clear = true;
    resultInfo.actClear = false;
    resultInfo.rewardGold = 100;
    if (playedEvent == 1) resultInfo.isFirstStage = true;
    if (u->GetImmortalCount() > 0) u->DecImmortalCount();
    if (resultInfo.rewardItemNo > 0 && resultInfo.rewardComplete && resultInfo.rewardItemType == ItemType::character) {
        u->AddNotifyKey(resultInfo.rewardItemNo + 1000);
        u->AddUnlockCharacter(resultInfo.rewardItemNo);
    }
    // The play HUD shows the result after `resultPopupTime`, once the HUD exists.
    (void)resultPopupTime;
}

void GamePlayManager::StageFail() {
    if (!startPlay) return;
    RunReport::Get().StageEnded("fail", Time::time());
    if (Stage* s = CurrentStage()) s->ClearStage(false, false);
    startPlay = false;
    inputEnable = false;
    SoundManager::PlayEffect("fail");
    SendProgression(static_cast<int>(GAProgressionStatus::Fail));
    // The play HUD shows the (failed) result 3 s later, once the HUD exists.
}

void GamePlayManager::ExitPlay(bool exitForce) {
    if (exitForce && !startPlay) return;
    RunReport::Get().StageEnded("none", Time::time());
    startPlay = false;
    GoLobby();
}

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
    if ((!startPlay && !inResult) || skipStageStart) return;
    skipStageStart = true;
    ui->GetPopupManager()->ShowLoadingUI(true);
}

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
