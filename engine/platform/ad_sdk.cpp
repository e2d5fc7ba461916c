/*
 * Simulates an ad network with a clock, a table of ad units and a queue of delayed callbacks. Load
 * marks a unit ready after a delay, Show uses that readiness up and fills shown_, and FinishShown
 * empties it again. State changes reach the presenter directly, while the events travel through
 * After into pending_. Tick moves now_ on, plays the shown ad and then runs the callbacks that are
 * due. After also sees to the ticker, so queued work waits until a runtime ticks the SDK or a
 * caller runs Tick itself.
 */
#include "engine/platform/ad_sdk.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/runtime.h"
#include "engine/scene/system_members.h"

namespace sk {
namespace {

AdSdkTicker* g_ticker = nullptr;

}  // namespace

// Runs the SDK once per frame, right after the components' Update: an engine system of the
// runtime current at the SDK's first request (one at a time, as there is one SDK). A request
// may come from any callback; one made during a frame starts the ticking at that frame's end.
class AdSdkTicker : public EngineSystem {
public:
    explicit AdSdkTicker(Runtime& runtime) : runtime_(runtime) { g_ticker = this; }
    ~AdSdkTicker() override {
        // A ticker destroyed after a newer one has registered must leave the newer pointer alone.
        // Once the pointer is null, the next After installs a ticker in the runtime current at
        // that time.
        if (g_ticker == this) g_ticker = nullptr;
    }
    void Update() override { AdSdk::Instance().Tick(runtime_.clock().unscaledDeltaTime); }

private:
    Runtime& runtime_;
};

AdSdk& AdSdk::Instance() {
    static AdSdk sdk;
    return sdk;
}

void AdSdk::ApplyMode(AdsMode mode) {
    // Each flag is false in one mode only, so a new mode also undoes the last one: from Off to
    // NoFill, available becomes true, fill false and network true.
    behaviour_.available = mode != AdsMode::Off;
    behaviour_.fill = mode != AdsMode::NoFill;
    behaviour_.network = mode != AdsMode::Offline;
}

void AdSdk::Reset() {
    // The object is rebuilt at the same address, so references from Instance() still reach it.
    // Queued callbacks go with the old state; the presenter is saved first because the new object
    // starts with none.
    AdPresenter* presenter = presenter_;
    this->~AdSdk();
    new (this) AdSdk();
    presenter_ = presenter;
}

void AdSdk::EnsureTicker() {
    Runtime* runtime = Runtime::Current();
    // With no current runtime the request simply stays queued, and the next After tries again.
    if (g_ticker || !runtime) return;
    InstallSystem<AdSdkTicker>(*runtime, *runtime);
}

void AdSdk::After(double delay, std::function<void()> fire) {
    EnsureTicker();
    // A negative delay counts as zero. order_ settles equal due times: two After(0) calls at now_
    // = 2 are both due at 2 and fire in call order.
    pending_.push_back(Pending{now_ + std::max(0.0, delay), order_++, std::move(fire)});
}

void AdSdk::InitializeSdk() {
    if (initialized_ || initializing_) return;
    initializing_ = true;
    // The key and the availability are read when the latency has passed, so a key set after this
    // call but before then still counts.
    After(behaviour_.initLatency, [this] {
        initializing_ = false;
        initialized_ = behaviour_.available && !sdkKey_.empty();
        if (!behaviour_.available) Log::Info("ad SDK: ads are switched off for this run");
        else if (sdkKey_.empty()) Log::Warning("ad SDK: no SDK key was set before initialising");
        // Both flags are settled before the event, so a handler may load ads at once or, after a
        // failure, call InitializeSdk again.
        OnSdkInitializedEvent.Invoke(initialized_);
    });
}

AdSdk::Unit& AdSdk::unit(const std::string& id, AdFormat format) {
    // Id and format together are the key: one id used for two formats makes two units. The
    // returned reference holds only until a new unit is added, since units_ may then move.
    for (auto& u : units_)
        if (u.id == id && u.format == format) return u;
    units_.push_back(Unit{id, format, false, false});
    return units_.back();
}

const AdSdk::Unit* AdSdk::findUnit(const std::string& id) const {
    for (const auto& u : units_)
        if (u.id == id) return &u;
    return nullptr;
}

void AdSdk::Load(const std::string& id, AdFormat format) {
    // Counts requests, not loads: one that joins a load already under way and a banner's own retry
    // are both included.
    ++loadRequests_[static_cast<int>(format)];
    Unit& u = unit(id, format);
    if (u.loading) return;
    u.loading = true;
    After(behaviour_.loadLatency, [this, id, format] {
        // Looked up again rather than captured, because units added during the latency may have
        // moved the vector's elements.
        Unit& u = unit(id, format);
        u.loading = false;
        AdErrorInfo error;
        if (!initialized_) error = {AdError::kNotInitialized, "SDK not initialised"};
        else if (!behaviour_.network || Platform::Offline()) error = {AdError::kNoNetwork, "No network"};
        else if (!behaviour_.fill) error = {AdError::kNoFill, "No Fill"};
        if (error.code != 0) {
            u.ready = false;
            if (format == AdFormat::Interstitial) OnInterstitialLoadFailedEvent.Invoke(id, error);
            else if (format == AdFormat::Rewarded) OnRewardedAdLoadFailedEvent.Invoke(id, error);
            else {
                OnBannerAdLoadFailedEvent.Invoke(id, error);
                // Banners refresh by themselves.
                if (id == bannerUnit_) After(behaviour_.bannerRetry, [this, id] { Load(id, AdFormat::Banner); });
            }
            return;
        }
        u.ready = true;
        if (format == AdFormat::Interstitial) OnInterstitialLoadedEvent.Invoke(id, Info(id));
        else if (format == AdFormat::Rewarded) OnRewardedAdLoadedEvent.Invoke(id, Info(id));
        else {
            bannerLoaded_ = true;
            // ShowBanner may come before the load has finished. It then only records the wish, and
            // the banner appears here.
            if (bannerWanted_ && !bannerVisible_) {
                bannerVisible_ = true;
                if (presenter_) presenter_->SetBanner(true, bannerPosition_, bannerColor_);
            }
            OnBannerAdLoadedEvent.Invoke(id, Info(id));
        }
    });
}

void AdSdk::LoadInterstitial(const std::string& adUnit) { Load(adUnit, AdFormat::Interstitial); }
void AdSdk::LoadRewardedAd(const std::string& adUnit) { Load(adUnit, AdFormat::Rewarded); }

bool AdSdk::IsInterstitialReady(const std::string& adUnit) const {
    for (const auto& u : units_)
        if (u.id == adUnit && u.format == AdFormat::Interstitial) return u.ready;
    return false;
}

bool AdSdk::IsRewardedAdReady(const std::string& adUnit) const {
    for (const auto& u : units_)
        if (u.id == adUnit && u.format == AdFormat::Rewarded) return u.ready;
    return false;
}

void AdSdk::Show(const std::string& id, AdFormat format) {
    Unit& u = unit(id, format);
    bool fail = !u.ready || behaviour_.failDisplay || shown_.has_value();
    AdErrorInfo error{AdError::kDisplayFailed, "Failed to display"};
    if (!u.ready) error = {AdError::kNotReady, "No ad ready"};
    // Checked last so that it wins: a unit that is not ready while another ad plays reports the
    // playing ad.
    if (shown_) error = {AdError::kDisplayFailed, "Another ad is showing"};
    // An attempt to show uses the loaded ad up whether or not it succeeds, so the unit needs a new
    // Load before the next show.
    u.ready = false;
    if (fail) {
        After(0, [this, id, format, error] {
            if (format == AdFormat::Interstitial) OnInterstitialAdFailedToDisplayEvent.Invoke(id, error, Info(id));
            else OnRewardedAdFailedToDisplayEvent.Invoke(id, error, Info(id));
        });
        return;
    }
    ShownAd ad;
    ad.format = format;
    ad.adUnit = id;
    ad.length = format == AdFormat::Rewarded ? behaviour_.rewardedLength : behaviour_.interstitialLength;
    shown_ = ad;
    if (presenter_) presenter_->BeginFullScreen(*shown_);
    // The revenue event follows the displayed event in one callback, so listeners hear of the
    // display first.
    After(0, [this, id, format] {
        if (format == AdFormat::Interstitial) OnInterstitialDisplayedEvent.Invoke(id, Info(id));
        else OnRewardedAdDisplayedEvent.Invoke(id, Info(id));
        OnAdRevenuePaidEvent.Invoke(id, Info(id));
    });
}

void AdSdk::ShowInterstitial(const std::string& adUnit) { Show(adUnit, AdFormat::Interstitial); }
void AdSdk::ShowRewardedAd(const std::string& adUnit) { Show(adUnit, AdFormat::Rewarded); }

void AdSdk::CreateBanner(const std::string& adUnit, BannerPosition position) {
    bannerUnit_ = adUnit;
    bannerPosition_ = position;
    bannerLoaded_ = false;
    Load(adUnit, AdFormat::Banner);
}

void AdSdk::SetBannerBackgroundColor(const std::string&, AdColor color) { bannerColor_ = color; }

void AdSdk::ShowBanner(const std::string& adUnit) {
    if (adUnit != bannerUnit_) return;
    bannerWanted_ = true;
    if (bannerLoaded_ && !bannerVisible_) {
        bannerVisible_ = true;
        if (presenter_) presenter_->SetBanner(true, bannerPosition_, bannerColor_);
    }
}

void AdSdk::HideBanner(const std::string& adUnit) {
    if (adUnit != bannerUnit_) return;
    // Clearing the wish also matters before the banner has loaded: it keeps the load's completion
    // from showing it.
    bannerWanted_ = false;
    if (bannerVisible_) {
        bannerVisible_ = false;
        if (presenter_) presenter_->SetBanner(false, bannerPosition_, bannerColor_);
    }
}

bool AdSdk::CanClose() const {
    if (!shown_) return false;
    return shown_->format == AdFormat::Rewarded || shown_->finished();
}

void AdSdk::FinishShown() {
    // Needs a shown ad, which both callers check. The copy outlives shown_, which is emptied
    // before the hidden event so that its handler can show the next ad.
    ShownAd ad = *shown_;
    shown_.reset();
    if (presenter_) presenter_->EndFullScreen();
    After(0, [this, ad] {
        if (ad.format == AdFormat::Interstitial) OnInterstitialHiddenEvent.Invoke(ad.adUnit, Info(ad.adUnit));
        else OnRewardedAdHiddenEvent.Invoke(ad.adUnit, Info(ad.adUnit));
    });
}

void AdSdk::CloseShownAd() {
    if (CanClose()) FinishShown();
}

void AdSdk::ClickShownAd() {
    if (!shown_) return;
    // Copied because the ad may be closed before the click event fires.
    std::string id = shown_->adUnit;
    AdFormat format = shown_->format;
    After(0, [this, id, format] {
        if (format == AdFormat::Interstitial) OnInterstitialClickedEvent.Invoke(id, Info(id));
        else OnRewardedAdClickedEvent.Invoke(id, Info(id));
    });
}

void AdSdk::ClickBanner() {
    if (!bannerVisible_) return;
    std::string id = bannerUnit_;
    After(0, [this, id] { OnBannerAdClickedEvent.Invoke(id, Info(id)); });
}

// The pointer is borrowed: its owner must set null here before destroying the presenter.
void AdSdk::SetPresenter(AdPresenter* presenter) { presenter_ = presenter; }

void AdSdk::Tick(float dt) {
    now_ += std::max(0.0f, dt);
    if (shown_) {
        shown_->elapsed += std::max(0.0f, dt);
        // rewardGranted keeps later ticks from paying again while a finished ad stays open. The
        // reward is queued before FinishShown queues the hidden event, so it arrives first.
        if (shown_->finished() && !shown_->rewardGranted) {
            shown_->rewardGranted = true;
            if (shown_->format == AdFormat::Rewarded) {
                std::string id = shown_->adUnit;
                After(0, [this, id] { OnRewardedAdReceivedRewardEvent.Invoke(id, AdReward{}, Info(id)); });
            }
        }
        // Headless there is nobody to press close: the ad ends when it has played.
        if (shown_->finished() && !presenter_) FinishShown();
    }
    // Fire what is due, in the order it was scheduled; what a handler schedules for now fires
    // in this same tick, after everything scheduled before it.
    for (;;) {
        auto it = std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        // The small tolerance keeps rounding in the summed clock from holding a callback back for
        // another frame.
        if (it == pending_.end() || it->due > now_ + 1e-9) break;
        // Taken out of the queue before it runs, because the callback may add to pending_ and
        // invalidate the iterator.
        auto fire = std::move(it->fire);
        pending_.erase(it);
        fire();
    }
}

}  // namespace sk
