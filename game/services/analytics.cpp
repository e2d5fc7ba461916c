/*
 * Starts the analytics, social and attribution SDKs and passes the game's events to the analytics
 * singleton. The logging methods share one gate, iniGA, which GAInit opens as its last step.
 * Progression events come in through a subscription made in Awake and pass the same gate.
 * InitAdjust is separate from Initialize and has to be called on its own.
 */
#include "game/services/analytics.h"

#include "engine/base/log.h"
#include "engine/platform/build_settings.h"
#include "engine/scene/scene.h"

namespace sk::game {
namespace {

// The attribution SDK's scene presence: a kept object carrying its component.
class AdjustComponent : public Component {};

}  // namespace

Analytics::Analytics()
    : adjustAppTokenAND(BuildSettings::AttributionTokenAndroid()), adjustAppTokenIOS(BuildSettings::AttributionTokenIos()) {}

void Analytics::Initialize(bool appTracking, std::function<void()> onFinish) {
    IsAppTracking = appTracking;
    // Stored before GAInit, which takes it from the member and runs it. The social SDK therefore
    // starts only after the continuation has returned.
    finish = std::move(onFinish);
    GAInit();
    FacebookPemraSdkInitialize();
}

void Analytics::Awake() {
    // First: a second copy destroys itself while it registers, and its subscription with it.
    progression_ = GameEvents::Get().On<events::Progression>([this](const events::Progression& p) {
        // Debug plays are not reported. The status is cast directly, so the event's numbers have
        // to match the values of GAProgressionStatus.
        if (!p.debug) LogEventGAProgression(static_cast<GAProgressionStatus>(p.status), p.level);
    });
    SceneboundSingleton<Analytics>::Awake();
}

void Analytics::OnDestroy() {
    // The handler captures this object, so the subscription must end before the object is gone.
    progression_.Reset();
    SceneboundSingleton<Analytics>::OnDestroy();
}

// Can run more than once, since Initialize, InitGameAnalytics and the tracking answers all lead
// here. A repeat initializes the SDK again but finds no continuation unless a new one was stored.
void Analytics::GAInit() {
    AnalyticsSdk& ga = AnalyticsSdk::Instance();
    ga.Initialize();
    ga.SubscribeAdImpressions();
    Log::Info("GameAnalytics initialized");
    // Boot continues from here; iniGA is set only afterwards, so an event sent synchronously
    // by the continuation is dropped.
    if (finish) {
        // Moved out and cleared before the call, so a continuation that leads back into GAInit
        // does not run a second time. The explicit null is needed because a moved-from
        // std::function has an unspecified state.
        auto f = std::move(finish);
        finish = nullptr;
        f();
    }
    iniGA = true;
}

void Analytics::FacebookPemraSdkInitialize() {
    SocialSdk& fb = SocialSdk::Instance();
    // An SDK that is already up only needs activating; Init is for the first start.
    if (fb.IsInitialized()) {
        fb.ActivateApp();
        return;
    }
    fb.Init(
        [] {
            // This callback receives no result, so it asks the SDK whether the start succeeded. It
            // captures nothing and does not depend on this object still being alive.
            SocialSdk& sdk = SocialSdk::Instance();
            if (sdk.IsInitialized()) sdk.ActivateApp();
            else Log::Warning("Failed to Initialize the Facebook SDK");
        },
        [](bool) {});
}

// Meant to be called once: each call creates another kept object and starts the attribution SDK
// again. It needs a scene to create that object in.
void Analytics::InitAdjust() {
    AttributionConfig config;
    config.appToken = adjustAppTokenAND;
    config.environment = "production";
    config.logLevel = "info";
    config.sendInBackground = true;
    config.allowSuppressLogLevel = true;
    BuildSettings::AttributionSecret secret = BuildSettings::AttributionAppSecret();
    config.secretId = secret.id;
    config.secretInfo = secret.info;
    GameObject* o = scene().CreateObject("Adjust");
    scene().DontDestroyOnLoad(o);
    o->AddComponent<AdjustComponent>();
    AttributionSdk::Instance().Start(config);
    Log::Info("InitAdjust");
}

// The progression methods differ only in how many names they pass, one to three, in the order
// given.
void Analytics::LogEventGAProgression(GAProgressionStatus status, const std::string& parameter01) {
    if (!iniGA) return;
    AnalyticsSdk::Instance().AddProgressionEvent(status, {parameter01});
}

void Analytics::LogEventGA(GAProgressionStatus status, const std::string& p1, const std::string& p2) {
    if (!iniGA) return;
    AnalyticsSdk::Instance().AddProgressionEvent(status, {p1, p2});
}

void Analytics::LogEventGA(GAProgressionStatus status, const std::string& p1, const std::string& p2, const std::string& p3) {
    if (!iniGA) return;
    AnalyticsSdk::Instance().AddProgressionEvent(status, {p1, p2, p3});
}

void Analytics::LogDesignEvent(const std::string& eventName) {
    if (!iniGA) return;
    AnalyticsSdk::Instance().AddDesignEvent(eventName);
}

void Analytics::LogDesignEvent(const std::string& eventName, float eventValue) {
    if (!iniGA) return;
    AnalyticsSdk::Instance().AddDesignEvent(eventName, eventValue);
}

void Analytics::LogDesignEvent(const std::string& eventName, const std::map<std::string, GAFieldValue>& customFields) {
    if (!iniGA) return;
    AnalyticsSdk::Instance().AddDesignEvent(eventName, customFields);
}

void Analytics::LogResouceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                const std::string& itemType, const std::string& itemId) {
    if (!iniGA) return;
    AnalyticsSdk::Instance().AddResourceEvent(flowType, currency, amount, itemType, itemId);
}

// The severity is fixed at Error, so a caller cannot report a milder or graver one through here.
void Analytics::LogErrorEvent(const std::string& msg) {
    if (!iniGA) return;
    AnalyticsSdk::Instance().AddErrorEvent(GAErrorSeverity::Error, msg);
}

}  // namespace sk::game
