// The game's single entry for analytics: starts the analytics, social and attribution SDKs at
// boot and forwards events to the analytics SDK once it has started; an event sent before
// that is dropped. A scene-object service.
//
// Boot order: ad SDK ready → Initialize (analytics SDK, then social SDK) → boot's continuation
// (run from inside the analytics start, before events are accepted) → InitAdjust → loading.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/platform/analytics_sdk.h"
#include "game/core/game_events.h"
#include "game/core/singleton.h"

namespace sk::game {

class Analytics : public SceneboundSingleton<Analytics> {
public:
    // Settings of the build (never logged).
    std::string adjustAppTokenAND;
    std::string adjustAppTokenIOS;
    bool IsAppTracking = false;
    bool iniGA = false;
    std::function<void()> finish;

    Analytics();
    // Follows the play's progression events (start, complete, fail), then registers.
    void Awake() override;
    void OnDestroy() override;

    void Initialize(bool appTracking, std::function<void()> finish);
    void InitAdjust();
    void InitGameAnalytics() { GAInit(); }
    // The four answers to a tracking-permission request; each starts the analytics SDK.
    void OnTrackingNotDetermined() { GAInit(); }
    void OnTrackingRestricted() { GAInit(); }
    void OnTrackingDenied() { GAInit(); }
    void OnTrackingAuthorized() { GAInit(); }

    void LogEventGAProgression(GAProgressionStatus status, const std::string& parameter01);
    void LogEventGA(GAProgressionStatus status, const std::string& parameter01, const std::string& parameter02);
    void LogEventGA(GAProgressionStatus status, const std::string& parameter01, const std::string& parameter02,
                    const std::string& parameter03);
    void LogDesignEvent(const std::string& eventName);
    void LogDesignEvent(const std::string& eventName, float eventValue);
    void LogDesignEvent(const std::string& eventName, const std::map<std::string, GAFieldValue>& customFields);
    void LogResouceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                         const std::string& itemType, const std::string& itemId);
    void LogErrorEvent(const std::string& msg);

private:
    Subscription progression_;
    void GAInit();
    void FacebookPemraSdkInitialize();
};

}  // namespace sk::game
