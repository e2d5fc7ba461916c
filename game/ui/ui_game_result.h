// The result screen inside the play HUD: the clear panel (earned gold, the reward gauge toward a
// new character, the multiplier whose arrow sweeps over its zones) or the fail panel. Its
// buttons pay the gold into the save data, start the coin fly-out and hand control back to the
// play flow through the HUD: next stage (via the lobby), restart, or skip.
//
// Within one showing the first accepted button locks every button (buttonLock) until the next
// ShowResult; with a completed character reward the screen opens locked and unlocks when the
// new-character popup opens.
#pragma once

#include <string>
#include <vector>

#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "game/flow/game_result_info.h"

namespace sk {
class ClipPlayer;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace sk

namespace sk::game {

class UIGameResult;

// The multiplier: an arrow sweeping over zones (x2 x3 x5 x3 x2), the multiplied reward, and the
// claim button. With `iconAds` shown the claim plays a rewarded video first and pays only when
// the video was watched.
class UIGameResultRewardMultiplier : public Component {
public:
    void Start() override;

    void SetGameResultBase(UIGameResult* r) { result = r; }
    void InitInfo(int amount);
    void SetButtonLock(bool lock) { buttonLock = lock; }
    void SetMultiplier(int x);
    // Stops the arrow for good.
    void Stop();
    void OnGetReward();
    void HideAdsImage();

    ui::Text* text_RewardAmount = nullptr;
    GameObject* iconAds = nullptr;
    ClipPlayer* arrow = nullptr;
    int defaultAmount = 0;
    UIGameResult* result = nullptr;
    int multiplyValue = 1;
    bool buttonLock = false;
    bool getFinish = false;
    bool requestAds = false;

private:
    void OnRewardVideo(int result);
};

// Receiver of animation events on the screen's animated children.
class UIGameResultEvent : public Component {
public:
    // "StartRewardGauge" and "GoldMultiplier" (with the zone's multiplier as its integer).
    void OnAnimationEvent(const std::string& name) override;
    void SetGameResultBase(UIGameResult* r) { result = r; }
    void StartRewardGauge();
    void GoldMultiplier(int x);

    UIGameResult* result = nullptr;
};

class UIGameResult : public Component {
public:
    void Awake() override;
    void OnDisable() override;

    void ShowResult(const GameResultInfo& info);
    void StartRewardGauge();
    void SetMultiplier(int multiplyValue);
    void OnGetGoldReward(int multiplyValue);
    void OnNext();
    void OnRestartStage();
    void OnSkipStage();
    // The skip's video was not watched: the buttons work again.
    void OnSkipFailed() { LockButtons(false); }
    // Sets buttonLock and shows it on the screen's buttons (not interactable while locked).
    void LockButtons(bool lock);

    GameObject* gameResultClear = nullptr;
    GameObject* gameResultFail = nullptr;
    GameObject* stageComplete = nullptr;
    GameObject* actComplete = nullptr;
    GameObject* rewardProgress = nullptr;
    std::vector<GameObject*> rewardGradeBG;
    std::vector<GameObject*> rewardGradeText;
    ui::Image* gauge = nullptr;
    float gaugeWidth = 600;
    ui::Text* text_GaugeAmount = nullptr;
    float gaugeTime = 1;
    float rewardPopupWaitTime = 1;
    ui::Text* text_GoldAmount = nullptr;
    UIGameResultRewardMultiplier* rewardMultiplier = nullptr;
    GameObject* button_Next = nullptr;
    GameObject* button_ReTry = nullptr;
    GameObject* crossPromo = nullptr;
    // The opening animation, played on each showing; its end event starts the gauge.
    ClipPlayer* openClip = nullptr;
    // When set, the multiplier's claim asks for a rewarded video (iconAds shown) instead of
    // paying at once.
    bool multiplierWithAds = false;

    GameResultInfo resultInfo;
    bool buttonLock = false;
    bool init = false;

private:
    void SetupGauge();
    void SetGauge(float percent, bool roundDown);
    Routine GaugeFill();
    // Pays `gold`, starts the fly-out, and after 0.1 s hands over to the HUD.
    void PayAndLeave(int gold, bool restart);
    void ShowInterstitialIfDue();

    std::vector<ui::Button*> buttons_;  // of this screen's own tree, gathered at the first lock
};

}  // namespace sk::game
