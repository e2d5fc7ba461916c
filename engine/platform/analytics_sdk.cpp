/*
 * Records analytics events as JSON lines in a local file, and stands in for the attribution and
 * social SDKs with a little state and log output. Each Add method builds an object that starts
 * with header(), adds its own fields and passes the text to Append, the one place that touches the
 * file. Events sent before Initialize are dropped. Ad impressions arrive by themselves through the
 * ad SDK's revenue event once SubscribeAdImpressions has run.
 */
#include "engine/platform/analytics_sdk.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/platform/platform.h"

namespace sk {
namespace {

using Json = nlohmann::ordered_json;

// The time is wall-clock milliseconds since the Unix epoch, so it can step back if the system
// clock is set. The ordered JSON type keeps insertion order, which puts t and type first on each
// line.
Json header(const char* type) {
    Json j;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch()).count();
    j["t"] = static_cast<long long>(ms);
    j["type"] = type;
    return j;
}

}  // namespace

// The names returned by the GAName overloads are written to the file as they stand, so changing
// one changes the recorded format. Values without a case become "Undefined".
const char* GAName(GAProgressionStatus v) {
    switch (v) {
        case GAProgressionStatus::Start: return "Start";
        case GAProgressionStatus::Complete: return "Complete";
        case GAProgressionStatus::Fail: return "Fail";
        default: return "Undefined";
    }
}
const char* GAName(GAResourceFlowType v) {
    switch (v) {
        case GAResourceFlowType::Source: return "Source";
        case GAResourceFlowType::Sink: return "Sink";
        default: return "Undefined";
    }
}
const char* GAName(GAErrorSeverity v) {
    switch (v) {
        case GAErrorSeverity::Debug: return "Debug";
        case GAErrorSeverity::Info: return "Info";
        case GAErrorSeverity::Warning: return "Warning";
        case GAErrorSeverity::Error: return "Error";
        case GAErrorSeverity::Critical: return "Critical";
        default: return "Undefined";
    }
}
const char* GAName(GAAdAction v) {
    switch (v) {
        case GAAdAction::Clicked: return "Clicked";
        case GAAdAction::Show: return "Show";
        case GAAdAction::FailedShow: return "FailedShow";
        case GAAdAction::RewardReceived: return "RewardReceived";
        case GAAdAction::Request: return "Request";
        case GAAdAction::Loaded: return "Loaded";
        default: return "Undefined";
    }
}
const char* GAName(GAAdType v) {
    switch (v) {
        case GAAdType::Video: return "Video";
        case GAAdType::RewardedVideo: return "RewardedVideo";
        case GAAdType::Playable: return "Playable";
        case GAAdType::Interstitial: return "Interstitial";
        case GAAdType::OfferWall: return "OfferWall";
        case GAAdType::Banner: return "Banner";
        default: return "Undefined";
    }
}

AnalyticsSdk& AnalyticsSdk::Instance() {
    static AnalyticsSdk sdk;
    return sdk;
}

void AnalyticsSdk::Reset() { *this = AnalyticsSdk(); }

// An explicit path wins over the data folder, and an empty result means nothing is recorded. It is
// worked out anew for each line, so a changed path takes effect with the next event.
std::string AnalyticsSdk::OutputPath() const {
    if (!path_.empty()) return path_;
    return Platform::DataDir().empty() ? std::string() : (std::filesystem::path(Platform::DataDir()) / "analytics.jsonl").string();
}

void AnalyticsSdk::Initialize() { initialized_ = true; }

void AnalyticsSdk::SubscribeAdImpressions() {
    // A second handler would write each impression twice.
    if (subscribed_) return;
    subscribed_ = true;
    AdSdk::Instance().OnAdRevenuePaidEvent.Add([this](const std::string& unit, const AdInfo& info) {
        // Tested when the event fires, so subscribing may come before Initialize.
        if (!initialized_) return;
        Json j = header("impression");
        j["network"] = info.networkName;
        j["adUnit"] = unit;
        j["revenue"] = info.revenue;
        Append(j.dump());
    });
}

void AnalyticsSdk::AddProgressionEvent(GAProgressionStatus status, const std::vector<std::string>& levels) {
    if (!initialized_) return;
    Json j = header("progression");
    j["status"] = GAName(status);
    j["levels"] = levels;
    Append(j.dump());
}

void AnalyticsSdk::AddDesignEvent(const std::string& eventName) {
    if (!initialized_) return;
    Json j = header("design");
    j["event"] = eventName;
    Append(j.dump());
}

void AnalyticsSdk::AddDesignEvent(const std::string& eventName, float value) {
    if (!initialized_) return;
    Json j = header("design");
    j["event"] = eventName;
    // The float is stored as a double, so 0.1f is written as 0.10000000149011612. NaN and infinity
    // come out as null.
    j["value"] = value;
    Append(j.dump());
}

void AnalyticsSdk::AddDesignEvent(const std::string& eventName, const std::map<std::string, GAFieldValue>& fields) {
    if (!initialized_) return;
    Json j = header("design");
    j["event"] = eventName;
    // Starts as an object so that an empty map is written as {} and not as null.
    Json f = Json::object();
    for (const auto& field : fields) {
        const std::string& name = field.first;
        // Visiting the variant stores the value under its own type, so a number stays a number in
        // the JSON. The map's order makes the fields come out sorted by name.
        std::visit([&f, &name](const auto& x) { f[name] = x; }, field.second);
    }
    j["fields"] = f;
    Append(j.dump());
}

void AnalyticsSdk::AddResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount,
                                    const std::string& itemType, const std::string& itemId) {
    if (!initialized_) return;
    Json j = header("resource");
    j["flow"] = GAName(flow);
    j["currency"] = currency;
    j["amount"] = amount;
    j["itemType"] = itemType;
    j["itemId"] = itemId;
    Append(j.dump());
}

// The message must be valid UTF-8, since dump() throws on anything else. Line breaks inside it are
// escaped, so the event still takes one line.
void AnalyticsSdk::AddErrorEvent(GAErrorSeverity severity, const std::string& message) {
    if (!initialized_) return;
    Json j = header("error");
    j["severity"] = GAName(severity);
    j["message"] = message;
    Append(j.dump());
}

void AnalyticsSdk::AddAdEvent(GAAdAction action, GAAdType type, const std::string& network, const std::string& adUnit) {
    if (!initialized_) return;
    Json j = header("ad");
    j["action"] = GAName(action);
    j["adType"] = GAName(type);
    j["network"] = network;
    j["adUnit"] = adUnit;
    Append(j.dump());
}

void AnalyticsSdk::Append(const std::string& line) {
    std::string path = OutputPath();
    if (path.empty()) return;  // no data folder: the events are not kept
    std::error_code ec;
    // A failure here is not reported by itself; it shows when the open below fails.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string data = line + "\n";
    // The size is read from disk only when the path changes and is then kept up by counting the
    // bytes written here. A file that does not exist yet gives an error and counts as 0.
    if (path != countedPath_) {
        countedPath_ = path;
        auto size = std::filesystem::file_size(path, ec);
        fileBytes_ = ec ? 0 : static_cast<uint64_t>(size);
    }
    // Moves the file aside before the line that would pass the cap: with a cap of 1000, 950 bytes
    // on file and a line of 80, 1030 is too much, so the line opens a new file. The test for a
    // non-empty file lets a single line longer than the cap through. The rename replaces an
    // earlier ".1", so only one old file is kept.
    if (fileBytes_ > 0 && fileBytes_ + data.size() > maxFileBytes_) {
        std::filesystem::rename(path, path + ".1", ec);
        // A file that has vanished in the meantime needs no moving, so that error is passed over.
        if (ec && ec != std::errc::no_such_file_or_directory)
            Log::Warning("analytics: cannot move " + path + " aside (" + ec.message() + "); it keeps growing");
        // Either way the count starts again, so a failing move is tried once per cap, not per line.
        fileBytes_ = 0;
    }
    // Opened and closed for each line, so a file that was moved or deleted is created again by the
    // next event.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Warned of once, not for each lost event; later events still try to open the file.
        if (!warned_) Log::Warning("analytics: cannot write " + path + "; events are not recorded");
        warned_ = true;
        return;
    }
    // One write per line: with O_APPEND a line lands whole even if another writer appends.
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        // A short write carries on from where it stopped, and only bytes that were really written
        // count towards the cap.
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
        fileBytes_ += static_cast<uint64_t>(n);
    }
    ::close(fd);
}

AttributionSdk& AttributionSdk::Instance() {
    static AttributionSdk sdk;
    return sdk;
}

// Keeps a copy of the configuration and logs the start; a missing app token is mentioned in the
// log but does not stop it. Starting again replaces the configuration.
void AttributionSdk::Start(const AttributionConfig& config) {
    config_ = config;
    started_ = true;
    // The token and the secret identify the app to the service: they are not written out.
    Log::Info(std::string("attribution SDK: started (") + config.environment + ", log level " + config.logLevel +
              (config.appToken.empty() ? ", no app token" : "") + ")");
}

SocialSdk& SocialSdk::Instance() {
    static SocialSdk sdk;
    return sdk;
}

// Finishes before it returns and runs the callback on failure too, so the callback must check
// whether initialisation worked. The second callback is not used.
void SocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)>) {
    initialized_ = !failInit;
    Log::Info(initialized_ ? "social SDK: initialised" : "social SDK: initialisation failed");
    if (onInitComplete) onInitComplete();
}

void SocialSdk::ActivateApp() {
    // Activations before a successful Init are neither counted nor logged.
    if (!initialized_) return;
    ++activations_;
    Log::Info("social SDK: app activated");
}

}  // namespace sk
