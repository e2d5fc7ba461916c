// The ad SDK of this platform: a local stand-in for an ad mediation SDK that serves house ads.
// It has the surface an ad mediation SDK offers (initialise with an SDK key, per ad unit load /
// ready / show, a banner, and the events the game listens to) and simulates fill, latency and
// network failure, set by tests and by --ads off|fill|nofill|offline.
//
// Events never fire inside the call that causes them: they fire from Tick, which the runtime
// calls once per frame (after Update) with the unscaled frame time, so everything runs on the
// main thread and a headless run repeats exactly. A full-screen ad is shown by the presenter
// (the UI overlay, with a countdown and a close button); with no presenter (headless) an ad
// closes by itself when its length has played. A rewarded ad grants its reward only when it
// has played to its end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/platform/sdk_event.h"

namespace sk {

struct AdInfo {
    std::string adUnitIdentifier;
    std::string networkName;
    double revenue = 0;
};

struct AdErrorInfo {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label = "coins";
    int amount = 1;
};

struct AdColor {
    float r = 1, g = 1, b = 1, a = 1;
};

enum class AdFormat { Interstitial, Rewarded, Banner };
enum class BannerPosition { TopCenter, BottomCenter };

// Error codes the stand-in reports.
namespace AdError {
constexpr int kNoFill = 204;
constexpr int kNoNetwork = -1009;
constexpr int kNotInitialized = -5;
constexpr int kNotReady = -23;
constexpr int kDisplayFailed = -4205;
}  // namespace AdError

// The full-screen ad on screen now.
struct ShownAd {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnit;
    float length = 0;    // seconds until it has played to its end
    float elapsed = 0;
    bool rewardGranted = false;
    float remaining() const { return length > elapsed ? length - elapsed : 0; }
    bool finished() const { return elapsed >= length; }
};

// Draws the ads: a full-screen overlay and the banner. Owned by whoever sets it (the UI).
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    virtual void BeginFullScreen(const ShownAd& ad) = 0;
    virtual void EndFullScreen() = 0;
    virtual void SetBanner(bool visible, BannerPosition position, const AdColor& background) = 0;
};

class AdSdkTicker;

class AdSdk {
public:
    // How the stand-in behaves. Times in seconds of unscaled frame time.
    struct Behaviour {
        bool available = true;        // false: initialisation fails, nothing loads (--ads off)
        bool fill = true;             // false: every load fails with no fill (--ads nofill)
        bool network = true;          // false: every load fails with no network (--ads offline)
        bool failDisplay = false;     // every show fails to display
        float initLatency = 0.2f;
        float loadLatency = 0.5f;
        float interstitialLength = 5;
        float rewardedLength = 15;
        float bannerRetry = 30;       // a banner that failed to load tries again after this
        std::string networkName = "HouseAds";
    };

    static AdSdk& Instance();

    Behaviour& behaviour() { return behaviour_; }
    // The behaviour for an --ads mode (the rest of the settings stay).
    void ApplyMode(AdsMode mode);
    // A fresh SDK: not initialised, nothing loaded, no handlers, default behaviour.
    void Reset();

    // Initialisation.
    void SetSdkKey(const std::string& key) { sdkKey_ = key; }
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }

    // Interstitials.
    void LoadInterstitial(const std::string& adUnit);
    bool IsInterstitialReady(const std::string& adUnit) const;
    void ShowInterstitial(const std::string& adUnit);
    // Rewarded ads.
    void LoadRewardedAd(const std::string& adUnit);
    bool IsRewardedAdReady(const std::string& adUnit) const;
    void ShowRewardedAd(const std::string& adUnit);
    // Banner.
    void CreateBanner(const std::string& adUnit, BannerPosition position);
    void SetBannerBackgroundColor(const std::string& adUnit, AdColor color);
    void ShowBanner(const std::string& adUnit);
    void HideBanner(const std::string& adUnit);
    bool BannerVisible() const { return bannerVisible_; }

    // The overlay's controls. Closing an interstitial works once its countdown has run out;
    // closing a rewarded ad early forfeits the reward.
    const std::optional<ShownAd>& shown() const { return shown_; }
    bool CanClose() const;
    void CloseShownAd();
    void ClickShownAd();
    void ClickBanner();

    void SetPresenter(AdPresenter* presenter);
    // Advances the SDK by `dt` seconds: pending loads finish, the shown ad plays on, events fire.
    void Tick(float dt);
    // The SDK's own clock (sum of ticks).
    double now() const { return now_; }

    // Events.
    SdkEvent<bool> OnSdkInitializedEvent;  // whether the SDK is initialised
    SdkEvent<std::string, AdInfo> OnInterstitialLoadedEvent;
    SdkEvent<std::string, AdErrorInfo> OnInterstitialLoadFailedEvent;
    SdkEvent<std::string, AdInfo> OnInterstitialDisplayedEvent;
    SdkEvent<std::string, AdErrorInfo, AdInfo> OnInterstitialAdFailedToDisplayEvent;
    SdkEvent<std::string, AdInfo> OnInterstitialClickedEvent;
    SdkEvent<std::string, AdInfo> OnInterstitialHiddenEvent;
    SdkEvent<std::string, AdInfo> OnRewardedAdLoadedEvent;
    SdkEvent<std::string, AdErrorInfo> OnRewardedAdLoadFailedEvent;
    SdkEvent<std::string, AdErrorInfo, AdInfo> OnRewardedAdFailedToDisplayEvent;
    SdkEvent<std::string, AdInfo> OnRewardedAdDisplayedEvent;
    SdkEvent<std::string, AdInfo> OnRewardedAdClickedEvent;
    SdkEvent<std::string, AdInfo> OnRewardedAdHiddenEvent;
    SdkEvent<std::string, AdReward, AdInfo> OnRewardedAdReceivedRewardEvent;
    SdkEvent<std::string, AdInfo> OnBannerAdLoadedEvent;
    SdkEvent<std::string, AdErrorInfo> OnBannerAdLoadFailedEvent;
    SdkEvent<std::string, AdInfo> OnBannerAdClickedEvent;
    SdkEvent<std::string, AdInfo> OnAdRevenuePaidEvent;

    // Counters for tests and the debug panel.
    int loadRequests(AdFormat format) const { return loadRequests_[static_cast<int>(format)]; }

private:
    AdSdk() = default;
    struct Unit {
        std::string id;
        AdFormat format = AdFormat::Interstitial;
        bool ready = false;
        bool loading = false;
    };
    struct Pending {
        double due = 0;
        uint64_t order = 0;
        std::function<void()> fire;
    };

    Unit& unit(const std::string& id, AdFormat format);
    const Unit* findUnit(const std::string& id) const;
    void Load(const std::string& id, AdFormat format);
    void Show(const std::string& id, AdFormat format);
    void FinishShown();
    void After(double delay, std::function<void()> fire);
    void EnsureTicker();
    AdInfo Info(const std::string& id) const { return AdInfo{id, behaviour_.networkName, 0}; }

    Behaviour behaviour_;
    std::string sdkKey_;
    bool initializing_ = false;
    bool initialized_ = false;
    std::vector<Unit> units_;
    std::vector<Pending> pending_;
    uint64_t order_ = 0;
    double now_ = 0;
    std::optional<ShownAd> shown_;
    AdPresenter* presenter_ = nullptr;
    std::string bannerUnit_;
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    AdColor bannerColor_;
    bool bannerLoaded_ = false;
    bool bannerWanted_ = false;
    bool bannerVisible_ = false;
    int loadRequests_[3] = {0, 0, 0};
};

}  // namespace sk
