// The analytics SDK of this platform: a local stand-in for a game analytics service. Each
// event becomes one JSON line appended to <data-dir>/analytics.jsonl, for example
//   {"t":1767000000000,"type":"progression","status":"Start","levels":["12"]}
// with "t" the wall-clock time in milliseconds. Events sent before Initialize are dropped.
// A line that would take the file past MaxFileBytes first moves it to analytics.jsonl.1
// (replacing an older one), so the two files together stay within twice the cap.
// The attribution and social SDK stand-ins only write log lines.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/platform/ad_sdk.h"

namespace sk {

enum class GAProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class GAResourceFlowType { Undefined = 0, Source = 1, Sink = 2 };
enum class GAErrorSeverity { Undefined = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Critical = 5 };
enum class GAAdAction { Undefined = 0, Clicked = 1, Show = 2, FailedShow = 3, RewardReceived = 4, Request = 5, Loaded = 6 };
enum class GAAdType { Undefined = 0, Video = 1, RewardedVideo = 2, Playable = 3, Interstitial = 4, OfferWall = 5, Banner = 6 };

const char* GAName(GAProgressionStatus v);
const char* GAName(GAResourceFlowType v);
const char* GAName(GAErrorSeverity v);
const char* GAName(GAAdAction v);
const char* GAName(GAAdType v);

using GAFieldValue = std::variant<long long, double, std::string, bool>;

class AnalyticsSdk {
public:
    static AnalyticsSdk& Instance();

    void Initialize();
    bool IsInitialized() const { return initialized_; }
    // Ad impression revenue reports of the ad SDK become "impression" events.
    void SubscribeAdImpressions();
    // The file events go to; empty: <data-dir>/analytics.jsonl.
    void SetOutputPath(std::string path) { path_ = std::move(path); }
    std::string OutputPath() const;
    static constexpr uint64_t kDefaultMaxFileBytes = 4u << 20;
    void SetMaxFileBytes(uint64_t bytes) { maxFileBytes_ = bytes; }
    uint64_t MaxFileBytes() const { return maxFileBytes_; }
    // A fresh SDK (tests).
    void Reset();

    void AddProgressionEvent(GAProgressionStatus status, const std::vector<std::string>& levels);
    void AddDesignEvent(const std::string& eventName);
    void AddDesignEvent(const std::string& eventName, float value);
    void AddDesignEvent(const std::string& eventName, const std::map<std::string, GAFieldValue>& fields);
    void AddResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount,
                          const std::string& itemType, const std::string& itemId);
    void AddErrorEvent(GAErrorSeverity severity, const std::string& message);
    void AddAdEvent(GAAdAction action, GAAdType type, const std::string& network, const std::string& adUnit);

private:
    AnalyticsSdk() = default;
    void Append(const std::string& line);
    bool initialized_ = false;
    bool warned_ = false;
    bool subscribed_ = false;
    std::string path_;
    uint64_t maxFileBytes_ = kDefaultMaxFileBytes;
    // The size of the file at countedPath_, measured once and then counted as lines are added.
    std::string countedPath_;
    uint64_t fileBytes_ = 0;
};

// The attribution SDK stand-in: it records its configuration and logs.
struct AttributionConfig {
    std::string appToken;
    std::string environment = "production";
    std::string logLevel = "info";
    bool sendInBackground = false;
    bool allowSuppressLogLevel = false;
    int64_t secretId = 0;
    std::array<int64_t, 4> secretInfo{};
};

class AttributionSdk {
public:
    static AttributionSdk& Instance();
    void Start(const AttributionConfig& config);
    bool started() const { return started_; }
    const AttributionConfig& config() const { return config_; }
    void Reset() { *this = AttributionSdk(); }

private:
    bool started_ = false;
    AttributionConfig config_;
};

// The social SDK stand-in: initialisation with a completion callback and app activation.
class SocialSdk {
public:
    static SocialSdk& Instance();
    bool IsInitialized() const { return initialized_; }
    // Completes at once; `fail` (tests) makes it report not initialised.
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity);
    void ActivateApp();
    bool failInit = false;
    int activations() const { return activations_; }
    void Reset() { *this = SocialSdk(); }

private:
    bool initialized_ = false;
    int activations_ = 0;
};

}  // namespace sk
