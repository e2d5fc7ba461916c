/*
 * Shows interstitials, rewarded videos and a banner through the ad SDK and turns its events into
 * one-shot callbacks for the game. Initialize subscribes to the events and starts the SDK; once
 * the SDK reports success, the first ads load and the interstitial clock starts. A show request
 * stores its callback, and the SDK's hidden or failure events later take it out and answer it.
 * Interstitials and rewarded videos share one pacing clock, so finishing or giving up on a
 * rewarded video also pushes back the next interstitial. Most events are passed on to analytics
 * too.
 */
#include "game/services/tolvane_applovin_max.h"

#include "engine/base/log.h"
#include "engine/platform/platform.h"
#include "game/core/delays.h"
#include "game/services/ad_overlay.h"
#include "engine/base/random.h"
#include "engine/platform/build_settings.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"

namespace sk::game {
namespace {

// Load failures pass "no_network" as the network, because their SDK event carries only an error
// and no AdInfo to take a name from.
void adEvent(GAAdAction action, GAAdType type, const std::string& network, const std::string& unit) {
    AnalyticsSdk::Instance().AddAdEvent(action, type, network, unit);
}

}  // namespace

TolvaneApplovinMax::TolvaneApplovinMax()
    : sdkKey(BuildSettings::AdSdkKey()),
      interstitialAdUnitId(BuildSettings::InterstitialAdUnit()),
      rewardedAdUnitId(BuildSettings::RewardedAdUnit()),
      bannerAdUnitId(BuildSettings::BannerAdUnit()) {}

void TolvaneApplovinMax::Awake() {
    SceneboundSingleton<TolvaneApplovinMax>::Awake();
    // The base Awake can destroy a duplicate copy, which must not then be kept across scenes. An
    // object with a parent is left alone and lives as long as that parent does.
    if (!IsDestroyed() && !transform().parent()) scene().DontDestroyOnLoad(&gameObject());
}

void TolvaneApplovinMax::OnDestroy() {
    SceneboundSingleton<TolvaneApplovinMax>::OnDestroy();
}

void TolvaneApplovinMax::After(float seconds, std::function<void()> action) {
    // On this object, not the scene-bound GameManager: the wrapper survives scene loads and its
    // pending result callbacks must too.
    StartRoutine(Delays::Call(seconds, nullptr, std::move(action)));
}

void TolvaneApplovinMax::Subscribe() {
    // Initialize and the three ad set-up methods all come through here. Without this guard each
    // pass would add the handlers again, and one SDK event would be handled several times by this
    // object.
    if (subscribed_) return;
    subscribed_ = true;
    AdSdk& sdk = AdSdk::Instance();
    // The SDK outlives this component: each handler goes through the current instance, so a
    // destroyed wrapper is never called.
    auto self = [] { return IsInstance() ? instance() : nullptr; };
    sdk.OnSdkInitializedEvent.Add([self](bool ok) { if (auto* s = self()) s->OnSdkInitialized(ok); });
    sdk.OnInterstitialLoadedEvent.Add([self](const std::string& u, const AdInfo& i) { if (auto* s = self()) s->OnInterstitialLoadedEvent(u, i); });
    sdk.OnInterstitialLoadFailedEvent.Add([self](const std::string& u, const AdErrorInfo& e) { if (auto* s = self()) s->OnInterstitialLoadFailedEvent(u, e); });
    sdk.OnInterstitialDisplayedEvent.Add([self](const std::string& u, const AdInfo& i) { if (auto* s = self()) s->OnInterstitialDisplayedEvent(u, i); });
    sdk.OnInterstitialAdFailedToDisplayEvent.Add([self](const std::string& u, const AdErrorInfo& e, const AdInfo& i) { if (auto* s = self()) s->OnInterstitialAdFailedToDisplayEvent(u, e, i); });
    sdk.OnInterstitialClickedEvent.Add([self](const std::string& u, const AdInfo& i) { if (auto* s = self()) s->OnInterstitialClickedEvent(u, i); });
    sdk.OnInterstitialHiddenEvent.Add([self](const std::string& u, const AdInfo& i) { if (auto* s = self()) s->OnInterstitialHiddenEvent(u, i); });
    sdk.OnRewardedAdLoadedEvent.Add([self](const std::string& u, const AdInfo& i) { if (auto* s = self()) s->OnRewardedAdLoadedEvent(u, i); });
    sdk.OnRewardedAdLoadFailedEvent.Add([self](const std::string& u, const AdErrorInfo& e) { if (auto* s = self()) s->OnRewardedAdLoadFailedEvent(u, e); });
    sdk.OnRewardedAdFailedToDisplayEvent.Add([self](const std::string& u, const AdErrorInfo& e, const AdInfo& i) { if (auto* s = self()) s->OnRewardedAdFailedToDisplayEvent(u, e, i); });
    sdk.OnRewardedAdDisplayedEvent.Add([self](const std::string& u, const AdInfo& i) { if (auto* s = self()) s->OnRewardedAdDisplayedEvent(u, i); });
    sdk.OnRewardedAdClickedEvent.Add([self](const std::string& u, const AdInfo& i) { if (auto* s = self()) s->OnRewardedAdClickedEvent(u, i); });
    sdk.OnRewardedAdHiddenEvent.Add([self](const std::string& u, const AdInfo& i) { if (auto* s = self()) s->OnRewardedAdHiddenEvent(u, i); });
    sdk.OnRewardedAdReceivedRewardEvent.Add([self](const std::string& u, const AdReward& r, const AdInfo& i) { if (auto* s = self()) s->OnRewardedAdReceivedRewardEvent(u, r, i); });
    sdk.OnBannerAdLoadedEvent.Add([self](const std::string& u, const AdInfo& i) { if (auto* s = self()) s->OnBannerAdLoadedEvent(u, i); });
    sdk.OnBannerAdLoadFailedEvent.Add([self](const std::string& u, const AdErrorInfo& e) { if (auto* s = self()) s->OnBannerAdLoadFailedEvent(u, e); });
    sdk.OnBannerAdClickedEvent.Add([self](const std::string& u, const AdInfo& i) { if (auto* s = self()) s->OnBannerAdClickedEvent(u, i); });
}

// ---- initialisation ----------------------------------------------------------------------

void TolvaneApplovinMax::Initialize(std::function<void(bool)> finish, std::function<void()>) {
    // The callback and the handlers must be in place before InitializeSdk, so that even an event
    // raised during that call finds them. The second parameter is unnamed and is never called.
    initFinish_ = std::move(finish);
    Subscribe();
    // A player at a window sees the ads and closes them; headless runs let them close by themselves.
    if (Platform::Settings().window && !scene().FindObjectOfType<AdOverlay>()) AdOverlay::Install(scene());
    AdSdk::Instance().SetSdkKey(sdkKey);
    AdSdk::Instance().InitializeSdk();
}

void TolvaneApplovinMax::OnSdkInitialized(bool initialized) {
    // Ads switched off for the run (--ads off) are a choice, not a fault.
    if (!initialized && Platform::Ads() == AdsMode::Off) Log::Info("TolvaneApplovinMax: ads are off for this run");
    else if (!initialized) Log::Warning("TolvaneApplovinMax: the ad SDK failed to initialise");
    // The first ads load as soon as the SDK is up, and the first interstitial waits one gap.
    if (initialized) {
        LoadAds();
        StartInterstitial();
    }
    // The callback is moved out and cleared before it runs, so a repeated initialised event cannot
    // call it twice. It gets true even when the SDK failed: the value means that start-up may go
    // on, not that ads are available.
    auto finish = std::move(initFinish_);
    initFinish_ = nullptr;
    if (finish) finish(true);
}

void TolvaneApplovinMax::LoadAds() {
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
}

void TolvaneApplovinMax::InitializeInterstitialAds() {
    Subscribe();
    interstitialsSetUp_ = true;
    retryInterstitalCount = 0;
    AdSdk::Instance().LoadInterstitial(interstitialAdUnitId);
}

// Only stocks a video. callbackLoadAndShow is not set here, so the loaded event does not start
// playback unless a show request is already waiting.
void TolvaneApplovinMax::InitializeRewardedAds() {
    Subscribe();
    rewardedSetUp_ = true;
    AdSdk::Instance().LoadRewardedAd(rewardedAdUnitId);
}

void TolvaneApplovinMax::InitializeBannerAds() {
    Subscribe();
    bannerSetUp_ = true;
    AdSdk::Instance().CreateBanner(bannerAdUnitId, BannerPosition::BottomCenter);
    AdSdk::Instance().SetBannerBackgroundColor(bannerAdUnitId, AdColor{1, 1, 1, 1});
}

// ---- pacing ------------------------------------------------------------------------------

void TolvaneApplovinMax::SetInterstitialConfig(float min, float max) {
    interstitialIntervalMin = min;
    interstitialIntervalMax = max;
}

// The clock is interstitialUpdateTime, and showInterstialTime marks where the current gap began.
// Setting both to the same value makes the elapsed time 0; only their difference is ever compared
// with the drawn gap.
void TolvaneApplovinMax::StartInterstitial() {
    interstitialCheckStart = true;
    interstitialUpdateTime = static_cast<float>(Time::realtimeSinceStartup());
    showInterstialTime = interstitialUpdateTime;
    interstitialCheckTime = Random::Range(interstitialIntervalMin, interstitialIntervalMax);
}

// The frame's time is added only while the clock is started and not held by pauseInterstitial.
// Showing an ad clears interstitialCheckStart, so frames that pass during the ad do not shorten
// the next gap.
void TolvaneApplovinMax::Update() {
    // Without this the gap since the last interstitial would never grow while the game runs.
    if (interstitialCheckStart && !pauseInterstitial) interstitialUpdateTime += Time::unscaledDeltaTime();
}

// Begins a new gap at the clock's present value. With the clock at 500 and a draw of 40,
// ShowInterstitial refuses until the clock reaches 540.
void TolvaneApplovinMax::ResetPacing() {
    showInterstialTime = interstitialUpdateTime;
    interstitialCheckTime = Random::Range(interstitialIntervalMin, interstitialIntervalMax);
}

void TolvaneApplovinMax::OnApplicationPause(bool paused) {
    float now = static_cast<float>(Time::realtimeSinceStartup());
    if (paused) {
        pauseTime = now;
        Log::Info("TolvaneApplovinMax pause: pauseTime " + std::to_string(pauseTime) + ", interstitialUpdateTime " +
                  std::to_string(interstitialUpdateTime));
    } else {
        // Time spent in the background counts towards the gap: paused at 100 and resumed at 130
        // adds 30, so 30 s of a 40 s gap are served. This is added whether or not the clock is
        // started.
        interstitialUpdateTime += now - pauseTime;
        Log::Info("TolvaneApplovinMax resume: pauseTime " + std::to_string(pauseTime) + ", interstitialUpdateTime " +
                  std::to_string(interstitialUpdateTime));
    }
}

// ---- interstitials -----------------------------------------------------------------------

void TolvaneApplovinMax::ShowInterstitial(IntCallback finish) {
    // With a 40 s gap, 25 s elapsed gives 40 > 25 and the caller gets 0 at once; at exactly 40 s
    // the request goes on. This refusal touches neither the stored callback nor the clock.
    if (interstitialCheckTime > interstitialUpdateTime - showInterstialTime) {
        if (finish) finish(0);
        return;
    }
    retryInterstitalCount = 0;
    callbackIntertitial = std::move(finish);
    AdSdk& sdk = AdSdk::Instance();
    if (!sdk.IsInterstitialReady(interstitialAdUnitId)) {
        // The member is emptied before the call, so a callback that asks for another interstitial
        // can store its own without having it cleared afterwards.
        auto cb = std::move(callbackIntertitial);
        callbackIntertitial = nullptr;
        if (cb) cb(0);
        // Nothing is shown late: this load serves a later request. The gap is not reset, so the
        // next call can pass the pacing check straight away.
        sdk.LoadInterstitial(interstitialAdUnitId);
        return;
    }
    sdk.ShowInterstitial(interstitialAdUnitId);
    interstitialCheckStart = false;
}

void TolvaneApplovinMax::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) {
    Log::Info("OnInterstitialLoadedEvent");
    retryInterstitalCount = 0;
}

// No reload is started here. The next ShowInterstitial that passes the gap and finds no ad ready
// asks for one.
void TolvaneApplovinMax::OnInterstitialLoadFailedEvent(const std::string& unit, const AdErrorInfo& error) {
    Log::Info("OnInterstitialLoadFailedEvent " + std::to_string(error.code));
    adEvent(GAAdAction::FailedShow, GAAdType::Interstitial, "no_network", unit);
}

void TolvaneApplovinMax::OnInterstitialDisplayedEvent(const std::string& unit, const AdInfo& info) {
    Log::Info("OnInterstitialDisplayedEvent");
    adEvent(GAAdAction::Show, GAAdType::Interstitial, info.networkName, unit);
}

void TolvaneApplovinMax::OnInterstitialAdFailedToDisplayEvent(const std::string&, const AdErrorInfo& error, const AdInfo&) {
    // The caller of the failed interstitial still waits for its result: it gets 0 now rather
    // than never, and pacing is not reset (no ad was seen).
    Log::Info("OnInterstitialAdFailedToDisplayEvent " + std::to_string(error.code));
    auto cb = std::move(callbackIntertitial);
    callbackIntertitial = nullptr;
    // The clock runs on from where it stopped. The elapsed time still covers the gap, so the
    // caller's next request is not held back by pacing.
    interstitialCheckStart = true;
    if (cb) cb(0);
}

void TolvaneApplovinMax::OnInterstitialClickedEvent(const std::string& unit, const AdInfo& info) {
    Log::Info("OnInterstitialClickedEvent");
    adEvent(GAAdAction::Clicked, GAAdType::Interstitial, info.networkName, unit);
}

void TolvaneApplovinMax::OnInterstitialHiddenEvent(const std::string&, const AdInfo&) {
    Log::Info("OnInterstitialHiddenEvent");
    // The next interstitial is requested at once, without waiting for the delayed callback, so
    // that it has the whole coming gap to load.
    AdSdk::Instance().LoadInterstitial(interstitialAdUnitId);
    After(0.05f, [this] {
        auto cb = std::move(callbackIntertitial);
        callbackIntertitial = nullptr;
        // 1 means that an interstitial was shown and closed; the other paths answer 0.
        if (cb) cb(1);
        ResetPacing();
        interstitialCheckStart = true;
        Log::Info("OnInterstitialHiddenEvent finished");
    });
}

// ---- rewarded videos ---------------------------------------------------------------------

void TolvaneApplovinMax::CallReady(int code) {
    auto ready = std::move(callbackRewardVideoReady);
    callbackRewardVideoReady = nullptr;
    if (ready) ready(code);
}

// Also runs when a video is reloaded after a display failure. CallReady then finds its callback
// already used, so the caller does not hear 1 twice.
void TolvaneApplovinMax::ShowLoadedRewarded() {
    CallReady(1);
    AdSdk::Instance().ShowRewardedAd(rewardedAdUnitId);
    interstitialCheckStart = false;
}

// Ends a request with a single answer. If ready is still unanswered it gets 0 and the result
// callback is dropped; otherwise the result callback gets 0. A caller that passed no ready
// callback therefore hears the failure through the result callback.
void TolvaneApplovinMax::GiveUpRewarded() {
    callbackLoadAndShow = false;
    if (callbackRewardVideoReady) {
        // No video will play, so no result will come either.
        callbackRewardVideo = nullptr;
        CallReady(0);
    } else if (callbackRewardVideo) {
        // Ready was already answered with 1 (a video failed to display): the result is 0.
        auto cb = std::move(callbackRewardVideo);
        callbackRewardVideo = nullptr;
        cb(0);
    }
    ResetPacing();
}

void TolvaneApplovinMax::ShowRewardVideo(IntCallback callback, IntCallback ready) {
    callbackLoadAndShow = false;
    callbackRewardVideo = std::move(callback);
    callbackRewardVideoReady = std::move(ready);
    // Cleared for each request, so that a video closed without a reward does not return the 1 of
    // an earlier one.
    rewardResult = 0;
    retryCount = 0;
    AdSdk& sdk = AdSdk::Instance();
    if (!sdk.IsRewardedAdReady(rewardedAdUnitId)) {
        // The request stays open: the loaded event sees this flag and shows the video, and
        // repeated load failures end in GiveUpRewarded.
        callbackLoadAndShow = true;
        sdk.LoadRewardedAd(rewardedAdUnitId);
        return;
    }
    ShowLoadedRewarded();
}

void TolvaneApplovinMax::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) {
    Log::Info("OnRewardedAdLoadedEvent");
    if (callbackLoadAndShow) {
        // Lowered before showing, so that a later background load only stocks its video and does
        // not start it unasked.
        callbackLoadAndShow = false;
        ShowLoadedRewarded();
    }
}

void TolvaneApplovinMax::OnRewardedAdLoadFailedEvent(const std::string& unit, const AdErrorInfo& error) {
    Log::Info("OnRewardedAdLoadFailedEvent " + std::to_string(error.code));
    // Counting from 0, the first and second failures each schedule a reload 2 s later and raise
    // the count to 1 and 2; the third finds 2 > 1 and gives up. Background loads use the same
    // counter, which ShowRewardVideo and a closed video set back to 0.
    if (retryCount > 1) {
        GiveUpRewarded();
    } else {
        ++retryCount;
        After(2.0f, [this] { AdSdk::Instance().LoadRewardedAd(rewardedAdUnitId); });
    }
    adEvent(GAAdAction::FailedShow, GAAdType::RewardedVideo, "no_network", unit);
}

void TolvaneApplovinMax::OnRewardedAdFailedToDisplayEvent(const std::string& unit, const AdErrorInfo& error, const AdInfo& info) {
    Log::Info("OnRewardedAdFailedToDisplayEvent " + std::to_string(error.code));
    // The caller was told a video would play: the reloaded one is shown when it arrives, and
    // giving up answers the result callback with 0, so the caller never waits for ever.
    if (retryCount > 2) {
        GiveUpRewarded();
    } else {
        ++retryCount;
        callbackLoadAndShow = true;
        AdSdk::Instance().LoadRewardedAd(rewardedAdUnitId);
    }
    adEvent(GAAdAction::FailedShow, GAAdType::RewardedVideo, info.networkName, unit);
}

void TolvaneApplovinMax::OnRewardedAdDisplayedEvent(const std::string& unit, const AdInfo& info) {
    Log::Info("OnRewardedAdDisplayedEvent");
    adEvent(GAAdAction::Show, GAAdType::RewardedVideo, info.networkName, unit);
}

void TolvaneApplovinMax::OnRewardedAdClickedEvent(const std::string& unit, const AdInfo& info) {
    Log::Info("OnRewardedAdClickedEvent");
    adEvent(GAAdAction::Clicked, GAAdType::RewardedVideo, info.networkName, unit);
}

void TolvaneApplovinMax::OnRewardedAdReceivedRewardEvent(const std::string& unit, const AdReward&, const AdInfo& info) {
    Log::Info("OnRewardedAdReceivedRewardEvent");
    // Only records the reward. The caller hears of it after the video is hidden, so the game does
    // not act on it while the video is still on screen.
    rewardResult = 1;
    adEvent(GAAdAction::RewardReceived, GAAdType::RewardedVideo, info.networkName, unit);
}

void TolvaneApplovinMax::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) {
    Log::Info("OnRewardedAdHiddenEvent");
    retryCount = 0;
    // Must be down before the load below, or the fresh video would start playing as soon as it
    // arrived.
    callbackLoadAndShow = false;
    AdSdk::Instance().LoadRewardedAd(rewardedAdUnitId);
    After(0.05f, [this] {
        auto cb = std::move(callbackRewardVideo);
        callbackRewardVideo = nullptr;
        // rewardResult is read when the delay ends, not when the video hides, so a reward event
        // that arrives within those 0.05 s still counts.
        if (cb) cb(rewardResult);
        // A rewarded video counts as an ad for pacing: the next interstitial waits a full new gap
        // from here.
        ResetPacing();
        interstitialCheckStart = true;
    });
}

// ---- banner ------------------------------------------------------------------------------

void TolvaneApplovinMax::ShowBanner(bool show) {
    // The wish is kept even when no banner has loaded yet, and the loaded event acts on it.
    // Calling with false before then cancels an earlier request.
    showBanner = show;
    if (!bannerLoaded) return;
    if (show) AdSdk::Instance().ShowBanner(bannerAdUnitId);
    else AdSdk::Instance().HideBanner(bannerAdUnitId);
}

void TolvaneApplovinMax::OnBannerAdLoadedEvent(const std::string& unit, const AdInfo& info) {
    Log::Info("OnBannerAdLoadedEvent");
    bannerLoaded = true;
    // Banner loads reach analytics only while the banner is wanted; one that loads unwanted just
    // sets bannerLoaded, and a later ShowBanner(true) shows it at once.
    if (showBanner) {
        AdSdk::Instance().ShowBanner(bannerAdUnitId);
        adEvent(GAAdAction::Loaded, GAAdType::Banner, info.networkName, unit);
    }
}

void TolvaneApplovinMax::OnBannerAdLoadFailedEvent(const std::string& unit, const AdErrorInfo& error) {
    Log::Info("OnBannerAdLoadFailedEvent " + std::to_string(error.code));
    adEvent(GAAdAction::FailedShow, GAAdType::Banner, "no_network", unit);
}

void TolvaneApplovinMax::OnBannerAdClickedEvent(const std::string& unit, const AdInfo& info) {
    Log::Info("OnBannerAdClickedEvent");
    adEvent(GAAdAction::Clicked, GAAdType::Banner, info.networkName, unit);
}

}  // namespace sk::game
