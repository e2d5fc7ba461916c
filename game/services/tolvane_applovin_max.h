// The one place that talks to the ad SDK: initialises it at boot, loads and shows
// interstitials (paced by a randomly drawn minimum gap), rewarded videos (with load retries)
// and the banner, reports every ad event to analytics, and turns the SDK's callbacks into one
// integer result per request:
//   interstitial finish: 0 none shown (too soon or none ready), 1 shown and closed;
//   rewarded ready: 1 a video is about to play, 0 none could be loaded;
//   rewarded result: 1 the reward was earned, 0 closed without it.
// A kept scene-object service that lives for the whole run.
#pragma once

#include <functional>
#include <string>

#include "engine/platform/ad_sdk.h"
#include "engine/platform/analytics_sdk.h"
#include "game/core/singleton.h"

namespace sk::game {

class TolvaneApplovinMax : public SceneboundSingleton<TolvaneApplovinMax> {
public:
    using IntCallback = std::function<void(int)>;

    // Settings of the build (never logged).
    std::string sdkKey;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string bannerAdUnitId;

    IntCallback callbackIntertitial;
    IntCallback callbackRewardVideo;
    IntCallback callbackRewardVideoReady;
    int32_t rewardResult = 0;
    int32_t retryCount = 0;
    int32_t retryInterstitalCount = 0;
    bool callbackLoadAndShow = false;
    float showInterstialTime = 0;
    float interstitialUpdateTime = 0;
    float interstitialCheckTime = 0;
    bool interstitialCheckStart = false;
    bool disableInterstitial = false;
    bool pauseInterstitial = false;
    bool showBanner = false;
    bool bannerLoaded = false;
    float interstitialIntervalMin = 60;
    float interstitialIntervalMax = 90;
    float pauseTime = 0;

    TolvaneApplovinMax();

    // `finish(true)` runs once the SDK has reported back, also when it failed.
    void Initialize(std::function<void(bool)> finish, std::function<void()> waitGDPR = nullptr);
    void LoadAds();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    void SetInterstitialConfig(float min, float max);
    void StartInterstitial();
    void ShowInterstitial(IntCallback finish);
    void ShowRewardVideo(IntCallback callback, IntCallback ready);
    void ShowBanner(bool show);
    void DisableInterstital() { disableInterstitial = true; }
    void PauseInterstital(bool pause) { pauseInterstitial = pause; }

    void Awake() override;
    // Advances the pacing clock by the unscaled frame time once pacing has started (time in
    // the background is added on resume).
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void ResetPacing();
    void GiveUpRewarded();
    void ShowLoadedRewarded();
    void CallReady(int code);
    void After(float seconds, std::function<void()> action);
    // Connects the SDK events once; handlers check that this instance still exists.
    void Subscribe();

    void OnSdkInitialized(bool initialized);
    void OnInterstitialLoadedEvent(const std::string& unit, const AdInfo& info);
    void OnInterstitialLoadFailedEvent(const std::string& unit, const AdErrorInfo& error);
    void OnInterstitialDisplayedEvent(const std::string& unit, const AdInfo& info);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& unit, const AdErrorInfo& error, const AdInfo& info);
    void OnInterstitialClickedEvent(const std::string& unit, const AdInfo& info);
    void OnInterstitialHiddenEvent(const std::string& unit, const AdInfo& info);
    void OnRewardedAdLoadedEvent(const std::string& unit, const AdInfo& info);
    void OnRewardedAdLoadFailedEvent(const std::string& unit, const AdErrorInfo& error);
    void OnRewardedAdFailedToDisplayEvent(const std::string& unit, const AdErrorInfo& error, const AdInfo& info);
    void OnRewardedAdDisplayedEvent(const std::string& unit, const AdInfo& info);
    void OnRewardedAdClickedEvent(const std::string& unit, const AdInfo& info);
    void OnRewardedAdHiddenEvent(const std::string& unit, const AdInfo& info);
    void OnRewardedAdReceivedRewardEvent(const std::string& unit, const AdReward& reward, const AdInfo& info);
    void OnBannerAdLoadedEvent(const std::string& unit, const AdInfo& info);
    void OnBannerAdLoadFailedEvent(const std::string& unit, const AdErrorInfo& error);
    void OnBannerAdClickedEvent(const std::string& unit, const AdInfo& info);

    std::function<void(bool)> initFinish_;
    bool subscribed_ = false;
    bool interstitialsSetUp_ = false, rewardedSetUp_ = false, bannerSetUp_ = false;
};

}  // namespace sk::game
