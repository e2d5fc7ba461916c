/*
 * Runs the result screen from its opening to the hand-over. ShowResult copies the result and sets
 * up the panels; animation events then start the gauge coroutine and feed the arrow's current
 * factor to the multiplier. Claim, next and restart all end in PayAndLeave, which saves the gold,
 * launches the coins and schedules the HUD call, while skip goes straight to the play manager. The
 * screen's buttonLock admits one of these actions at a time, and the multiplier keeps flags of its
 * own for a stopped arrow and a pending video.
 */
#include "game/ui/ui_game_result.h"

#include <cmath>

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/platform/device.h"
#include "engine/scene/object.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/core/game_events.h"
#include "game/flow/game_play_manager.h"
#include "game/flow/reward_rules.h"
#include "game/core/time_manager.h"
#include "game/data/table_manager.h"
#include "game/data/user_data_manager.h"
#include "game/services/tolvane_applovin_max.h"
#include "game/ui/ui_global.h"
#include "game/ui/ui_gold_throw.h"
#include "game/ui/ui_lobby.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_play.h"
#include "game/ui/ui_popup_manager.h"

namespace sk::game {
namespace {

void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

bool adsRemoved() {
    UserDataManager* u = UserDataManager::instance();
    return u && u->GetRemoveAdsState() == 1;
}

float gameTime() {
    TimeManager* t = TimeManager::instance();
    return t ? t->GetScaledGameTime() : static_cast<float>(Time::time());
}

// The percentage figure of the gauge: "57%".
std::string percentText(float value, bool roundDown) {
    // A value of 99.6 reads 100% to the nearest and 99% rounded down.
    const long n = roundDown ? static_cast<long>(std::floor(value)) : std::lrint(value);  // lrint: halves to even
    return std::to_string(n) + "%";
}

}  // namespace

// ---- multiplier -------------------------------------------------------------------------------

void UIGameResultRewardMultiplier::Start() {
    if (arrow) arrow->Play();
}

void UIGameResultRewardMultiplier::InitInfo(int amount) {
    getFinish = false;
    defaultAmount = amount;
    // With the flag cleared, a video outcome left over from an earlier showing is not paid into
    // this one.
    requestAds = false;
    buttonLock = false;
    // Each showing sweeps again from the first zone.
    if (arrow && arrow->isActiveAndEnabled()) arrow->Play();
    // The amount has changed but the factor is still the last one held, so the text is recomputed
    // now and again at each zone event.
    SetMultiplier(multiplyValue);
}

void UIGameResultRewardMultiplier::SetMultiplier(int x) {
    multiplyValue = x;
    // Widened before multiplying, so a large reward times the factor cannot overflow int.
    if (text_RewardAmount) text_RewardAmount->SetInteger(static_cast<int64_t>(x) * defaultAmount);
}

void UIGameResultRewardMultiplier::Stop() {
    // OnGetReward refuses while this is set; InitInfo or a video without reward clears it.
    getFinish = true;
    if (arrow) arrow->Stop();
}

void UIGameResultRewardMultiplier::HideAdsImage() { show(iconAds, false); }

void UIGameResultRewardMultiplier::OnGetReward() {
    if (getFinish || buttonLock || requestAds) return;
    // The icon's own active state decides between paying at once and playing a video first.
    if (!iconAds || !iconAds->activeSelf()) {
        Stop();
        requestAds = false;
        if (result) result->OnGetGoldReward(multiplyValue);
        return;
    }
    UIManager* ui = UIManager::instance();
    // Returning before any flag changes leaves the arrow sweeping, so the player can simply claim
    // again.
    if (!Device::IsNetworkReachable()) {
        if (ui && ui->GetGlobalUI()) ui->GetGlobalUI()->ShowInternetFail();
        return;
    }
    // Set before the request, because OnRewardVideo drops any outcome that arrives without it.
    requestAds = true;
    Stop();
    if (ui && ui->GetPopupManager()) ui->GetPopupManager()->ShowLoadingUI(true);
    Device::SetAudioPaused(true);
    // The callbacks may come long after this call, so they go through a Ref and do nothing when it
    // yields null.
    Ref<UIGameResultRewardMultiplier> self(this);
    TolvaneApplovinMax* ads = TolvaneApplovinMax::instance();
    ads->ShowRewardVideo(
        [self](int r) {
            if (auto* m = self.get()) m->OnRewardVideo(r);
        },
        [self](int ready) {
            // A 1 leaves the outcome to the first callback; anything else is treated as no video.
            if (ready == 1) return;
            if (auto* m = self.get()) m->OnRewardVideo(-1);
        });
}

// `r`: 1 watched to the end, 0 closed early, -1 no video could be shown.
void UIGameResultRewardMultiplier::OnRewardVideo(int r) {
    UIManager* ui = UIManager::instance();
    if (ui && ui->GetPopupManager()) ui->GetPopupManager()->ShowLoadingUI(false);
    UserDataManager* u = UserDataManager::instance();
    // Ends the pause made for the video unless the stored sound state is 1, in which case audio
    // stays paused.
    Device::SetAudioPaused(u && u->GetSoundState() == 1);
    // Loading screen and audio are restored for every outcome, but only the first one after a
    // request gets past here, so one video pays at most once.
    if (!requestAds) return;
    requestAds = false;
    if (r == 1) {
        if (result) result->OnGetGoldReward(multiplyValue);
        return;
    }
    if (r < 0 && ui && ui->GetGlobalUI()) ui->GetGlobalUI()->ShowAdsFail();
    // No reward: the arrow runs again and the player may claim once more or move on.
    getFinish = false;
    if (arrow) arrow->Play();
}

// ---- animation events ---------------------------------------------------------------------------

void UIGameResultEvent::OnAnimationEvent(const std::string& name) {
    // The hook passes only the name, so the factor is read from the current animation event;
    // without one it stays as it was.
    if (name == "StartRewardGauge") StartRewardGauge();
    else if (name == "GoldMultiplier")
        if (const AnimationEvent* e = CurrentAnimationEvent()) GoldMultiplier(e->intParameter);
}

void UIGameResultEvent::StartRewardGauge() {
    if (result) result->StartRewardGauge();
}

void UIGameResultEvent::GoldMultiplier(int x) {
    if (result) result->SetMultiplier(x);
}

// ---- screen -------------------------------------------------------------------------------------

void UIGameResult::Awake() {
    for (UIGameResultEvent* e : gameObject().GetComponentsInChildren<UIGameResultEvent>(true))
        e->SetGameResultBase(this);
    if (rewardMultiplier) rewardMultiplier->SetGameResultBase(this);
    if (adsRemoved()) show(crossPromo, false);
}

void UIGameResult::OnDisable() {
    if (!adsRemoved()) show(crossPromo, false);
}

// The handlers test the flag and the buttons show it. The button list is kept once gathered, so
// buttons added to the screen later are not covered.
void UIGameResult::LockButtons(bool lock) {
    buttonLock = lock;
    // A locked screen's buttons do not press, and a player (or the bot) sees them so.
    if (buttons_.empty()) buttons_ = gameObject().GetComponentsInChildren<ui::Button>(true);
    for (ui::Button* b : buttons_) b->interactable = !lock;
}

void UIGameResult::ShowResult(const GameResultInfo& info) {
    if (!init) {
        init = true;
        show(crossPromo, false);
    }
    // Kept as a copy, since the gauge coroutine and the payment read it long after this call.
    resultInfo = info;
    LockButtons(false);
    gameObject().SetActive(true);
    UIManager* ui = UIManager::instance();
    if (ui) ui->NoteScreen(info.clear ? "result_clear" : "result_fail");
    if (openClip) openClip->Play();

    // A failed stage ends here: gauge, multiplier and gold counter are set up only for a clear.
    if (!info.clear) {
        show(gameResultClear, false);
        show(gameResultFail, true);
        return;
    }
    show(gameResultClear, true);
    show(gameResultFail, false);
    show(button_Next, true);
    show(button_ReTry, info.missStuff);
    if (ui && ui->GetGlobalUI()) ui->GetGlobalUI()->ShowGoldUI(true);
    show(actComplete, info.actClear);
    show(stageComplete, !info.actClear);
    if (text_GoldAmount) text_GoldAmount->SetInteger(info.rewardGold);

    SetupGauge();

    if (rewardMultiplier) rewardMultiplier->InitInfo(info.rewardGold);
    // This lock has to follow both LockButtons(false) above and InitInfo, which clears the
    // multiplier's own lock. GaugeFill releases both when the new-character popup opens.
    if (info.rewardItemNo > 0 && info.rewardComplete) {
        LockButtons(true);
        if (rewardMultiplier) rewardMultiplier->SetButtonLock(true);
    }
    if (rewardMultiplier) {
        // Hidden first and shown only in ads mode, so a state left by an earlier showing cannot
        // make the claim ask for a video.
        rewardMultiplier->HideAdsImage();
        if (multiplierWithAds) show(rewardMultiplier->iconAds, true);
    }
}

// The bar's width follows the percentage: 57 with a gaugeWidth of 600 gives 342.
void UIGameResult::SetGauge(float percent, bool roundDown) {
    if (gauge)
        if (auto* rt = gauge->GetComponent<ui::RectTransform>())
            rt->SetSizeWithCurrentAnchors(0, percent * 0.01f * gaugeWidth);
    if (text_GaugeAmount) text_GaugeAmount->SetText(percentText(percent, roundDown));
}

void UIGameResult::SetupGauge() {
    if (resultInfo.rewardItemNo <= 0) {
        show(rewardProgress, false);
        return;
    }
    show(rewardProgress, true);
    SetGauge(resultInfo.rewardProgressCurrent, false);
    if (resultInfo.rewardItemType != ItemType::character) return;
    const Table_CharacterInfo* c = TableManager::instance()->GetCharacterInfo(resultInfo.rewardItemNo);
    // Grades count from 1 and the lists from 0. An unknown character gives -1, which leaves every
    // grade object hidden.
    const int index = c ? c->grade - 1 : -1;
    for (GameObject* o : rewardGradeBG) show(o, false);
    for (GameObject* o : rewardGradeText) show(o, false);
    if (index >= 0 && index < static_cast<int>(rewardGradeBG.size())) show(rewardGradeBG[index], true);
    if (index >= 0 && index < static_cast<int>(rewardGradeText.size())) show(rewardGradeText[index], true);
}

void UIGameResult::StartRewardGauge() {
    if (resultInfo.rewardItemNo > 0 && rewardProgress && rewardProgress->activeSelf()) StartRoutine(GaugeFill());
}

// Advances by differences between gameTime readings, so the fill does not depend on how often the
// coroutine resumes. From 40 with 25 to add over 1 second, the speed is 25 per second and a step
// of 0.1 seconds adds 2.5.
Routine UIGameResult::GaugeFill() {
    float elapsed = 0;
    float noted = gameTime();
    float current = resultInfo.rewardProgressCurrent;
    const float finish = current + resultInfo.rewardProgressAdd;
    const float speed = gaugeTime > 0 ? (finish - current) / gaugeTime : 0;
    co_await WaitForSeconds{Time::deltaTime() * 0.016666f};
    while (true) {
        const float now = gameTime();
        const float dt = now - noted;
        noted = now;
        elapsed += dt;
        current = std::min(current + dt * speed, finish);
        SetGauge(current, false);
        // With a gaugeTime of 0 the speed is 0 and the loop ends on its first pass; the exact end
        // value is written after the wait.
        if (elapsed >= gaugeTime) break;
        co_await WaitForSeconds{Time::deltaTime() * 0.016666f};
    }
    if (rewardPopupWaitTime > 0) co_await WaitForSeconds{rewardPopupWaitTime};
    // Rounded down, so the resting figure reads 100% only when the progress has really reached it.
    SetGauge(finish, true);
    if (resultInfo.rewardComplete && resultInfo.rewardItemType == ItemType::character) {
        if (!adsRemoved()) show(crossPromo, false);
        if (UIManager* ui = UIManager::instance())
            if (UIPopupManager* pm = ui->GetPopupManager()) pm->OpenPopup_NewCharacter(resultInfo.rewardItemNo, [] {});
        LockButtons(false);
        if (rewardMultiplier) rewardMultiplier->SetButtonLock(false);
    }
}

void UIGameResult::SetMultiplier(int multiplyValue) {
    if (rewardMultiplier) rewardMultiplier->SetMultiplier(multiplyValue);
}

void UIGameResult::ShowInterstitialIfDue() {
    if (adsRemoved()) return;
    // The lobby's debug switch turns ads off for the session.
    UIManager* ui = UIManager::instance();
    if (ui && ui->GetLobbyUI() && !ui->GetLobbyUI()->adsActive) return;
    if (TolvaneApplovinMax* ads = TolvaneApplovinMax::instance()) ads->ShowInterstitial([](int) {});
}

// Callers lock the buttons first, so this runs once per accepted press.
void UIGameResult::PayAndLeave(int gold, bool restart) {
    // The gold and the settled pending reward of the clear in one commit.
    if (UserDataManager* u = UserDataManager::instance()) {
        rewards::PayResult(u->userData, gold, resultInfo.rewardGold);
        u->Save();
    }
    GameEvents::Emit(events::GoldPaid{gold});
    // The screen stays until the coins have landed on the counter, so the player sees them
    // arrive before the transition covers the screen.
    float stay = 0.1f;
    if (UIGoldThrow* fly = UIGoldThrow::instance()) {
        fly->StartGoldThrow(gold, Vec3(0.5f, 0.5f, 0));
        // With a flight time of 1.2 seconds the hand-over waits 1.3; with no coins in the air it
        // waits 0.1.
        if (fly->IconsInFlight() > 0) stay += fly->FlightTime();
    }
    // Taken now and captured by value, so the delayed call does not read this screen's state.
    const bool changeCharacter = resultInfo.clear && resultInfo.rewardComplete;
    const bool leaveOnRestart = restart;
    // The hand-over goes to the HUD this screen lives in; gone meanwhile, nothing runs.
    UIManager* root = UIManager::instance();
    UIPlay* hud = root ? root->GetPlayUI() : nullptr;
    if (GameManager* gm = GameManager::instance(); gm && hud)
        gm->Delay(stay, hud, [hud, changeCharacter, leaveOnRestart] {
            GamePlayManager* play = GamePlayManager::instance();
            // The character change is checked before the stage restarts or moves on.
            if (changeCharacter && play) play->CheckChangeCharacter();
            if (leaveOnRestart) hud->OnRestartStage();
            else hud->OnNext();
        });
    // Requested right away, without waiting for the delayed hand-over.
    ShowInterstitialIfDue();
}

void UIGameResult::OnGetGoldReward(int multiplyValue) {
    if (buttonLock) return;
    LockButtons(true);
    PayAndLeave(rewards::ResultGold(resultInfo.rewardGold, multiplyValue), false);
}

void UIGameResult::OnNext() {
    if (buttonLock) return;
    LockButtons(true);
    // Stopping the multiplier also makes its claim button refuse, so the plain reward is the only
    // one paid.
    if (rewardMultiplier) rewardMultiplier->Stop();
    PayAndLeave(resultInfo.rewardGold, false);
}

void UIGameResult::OnRestartStage() {
    if (buttonLock) return;
    LockButtons(true);
    // A restart still pays the unmultiplied reward before leaving.
    PayAndLeave(resultInfo.rewardGold, true);
}

void UIGameResult::OnSkipStage() {
    if (buttonLock) return;
    GamePlayManager* play = GamePlayManager::instance();
    if (!play) return;
    // Locked before the call, so that an unlock through OnSkipFailed during it is not overwritten.
    LockButtons(true);
    play->SkipStage(true);
    // Refused (no network): the notice shows and the buttons stay usable.
    if (!play->skipStageStart) LockButtons(false);
}

}  // namespace sk::game
