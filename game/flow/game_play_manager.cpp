#include "game/flow/game_play_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/platform/device.h"
#include "engine/scene/object.h"
#include "engine/time/clock.h"
#include "game/core/play_flow.h"
#include "game/flow/game_manager.h"
#include "game/core/game_events.h"
#include "game/flow/reward_rules.h"
#include "game/data/table_manager.h"
#include "game/data/user_data_manager.h"
#include "game/services/tolvane_applovin_max.h"
#include "game/stage/stage_manager.h"
#include "game/stage/stage.h"
#include "game/throw/character_list.h"
#include "game/throw/slingshot.h"
#include "game/ui/ui_global.h"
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
    if (!gm) return;
    GameEvents::Emit(events::Progression{status, EventLevel(), gm->DebugMode});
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
    GameEvents::Emit(events::StageStarted{adsStageNo > 0 ? adsStageNo : stageNo, Time::time(),
                                          adsStageNo > 0 ? "bonus" : "main", StageName()});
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
    GameEvents::Emit(events::StageEnded{"clear", Time::time(), skipStage});
    startPlay = false;
    inputEnable = false;
    if (Stage* s = CurrentStage()) s->ClearStage();
    SendProgression(static_cast<int>(GAProgressionStatus::Complete));

    UserDataManager* u = user();
    StageManager* sm = StageManager::instance();
    if (!u || !sm) return;  // quitting
    if (adsStageNo > 0) {
        // A bonus stage pays its gold and nothing else moves: no progress, no reward ladder. Its
        // base reward is held in the record all the same, so the result screen's end is no loss.
        rewards::HoldBonusReward(u->userData, resultInfo);
        u->Save();
        ShowResultAfter(resultPopupTime);
        return;
    }
    clearedStageNo = playedStageNo;
    clearedStageNoEvent = playedEvent;
    // The advance, its base reward (pending until the result screen pays it), the ladder step
    // and its unlocks go into the record together and are saved in one commit.
    rewards::ClearedStage cleared;
    cleared.stageNo = playedStageNo;
    cleared.countedNo = playedEvent;
    cleared.stageCount = sm->GetStageCount();
    std::vector<int32_t> actSizes;
    for (const ActList& act : sm->actList) actSizes.push_back(static_cast<int32_t>(act.stageList.size()));
    cleared.actClear = rewards::IsActClear(playedStageNo, actSizes);
    // A collectible left in the stage: the result also offers to play the stage again for it.
    if (Stage* s = CurrentStage()) cleared.missStuff = s->stageStuff && s->stageStuff->IsMissed();
    stageNo = rewards::ApplyStageClear(u->userData, cleared, TableManager::instance()->stageRewardList, resultInfo);
    u->Save();
    CountAdvance();
    ShowResultAfter(resultPopupTime);
}

void GamePlayManager::CountAdvance() {
    if (stageNo == 1) stageNoEvent = EventNo(1);  // wrapped: the first stage of the next pass
    else if (stageNoEvent < std::numeric_limits<int32_t>::max()) ++stageNoEvent;
}

void GamePlayManager::AdvanceStage() {
    UserDataManager* u = user();
    StageManager* sm = StageManager::instance();
    if (!u || !sm) return;  // quitting
    // The stage and, past the last one, the pass count in one commit.
    stageNo = rewards::AdvanceStage(u->userData, stageNo, sm->GetStageCount());
    u->Save();
    CountAdvance();
}

void GamePlayManager::ShowResultAfter(float seconds) {
    if (GameManager* gm = GameManager::instance())
        gm->Delay(seconds, this, [this] {
            if (UIPlay* h = hud()) h->ShowResult(resultInfo);
        });
}

void GamePlayManager::StageFail() {
    if (!startPlay) return;
    GameEvents::Emit(events::StageEnded{"fail", Time::time()});
    if (Stage* s = CurrentStage()) s->ClearStage();
    startPlay = false;
    inputEnable = false;
    SendProgression(static_cast<int>(GAProgressionStatus::Fail));
    ShowResultAfter(3.0f);
}

void GamePlayManager::ExitPlay(bool exitForce) {
    if (exitForce && !startPlay) return;
    GameEvents::Emit(events::StageEnded{"none", Time::time()});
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
        if (UIPlay* h = hud()) h->SkipFailed();
        return;
    }
    if (startPlay) {
        startPlay = false;
        inputEnable = false;
        GameEvents::Emit(events::StageEnded{"none", Time::time(), true});
        if (Stage* s = CurrentStage()) s->ClearStage();
        SendProgression(static_cast<int>(GAProgressionStatus::Complete));
        if (adsStageNo == 0) AdvanceStage();
    } else if (!resultInfo.clear) {
        // Skipped from the result of a failed stage; a cleared stage has advanced already.
        SendProgression(static_cast<int>(GAProgressionStatus::Complete));
        if (adsStageNo == 0) AdvanceStage();
    }
    if (UIPlay* h = hud()) h->HideResult();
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
