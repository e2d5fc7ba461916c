/*
 * Drives the advertising and analytics objects through their public calls and checks the events or
 * file lines that result. Both are reached through Instance(), so their state outlives a test and
 * the fixtures reset them on the way in and out. Ad calls only start work: the outcome arrives as
 * an event while Advance moves the runtime on, and the fixture lists the events in order.
 * Analytics calls append JSON lines to a file, which the tests read back and parse.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/platform/ad_sdk.h"
#include "engine/platform/analytics_sdk.h"
#include "support/runtime_fixture.h"

namespace sk {
namespace {

class AdSdkTest : public test::RuntimeFixture {
protected:
    // The runtime must exist before the ad object is used, so the base set-up runs first. The half
    // second lets initialisation finish, and recording starts after the Reset.
    void SetUp() override {
        RuntimeFixture::SetUp();
        AdSdk::Instance().Reset();
        sdk().SetSdkKey("key");
        sdk().InitializeSdk();
        Advance(0.5);
        record();
    }
    // Reset comes before the base tear-down: the recorded handlers point at this fixture, and the
    // ad object lives on after it.
    void TearDown() override {
        AdSdk::Instance().Reset();
        RuntimeFixture::TearDown();
    }
    AdSdk& sdk() { return AdSdk::Instance(); }
    void record() {
        // The generic parameter pack lets one recorder fit events with different arguments after
        // the first string. Only the pointer to the name is captured, which is enough because the
        // callers pass string literals.
        auto add = [this](const char* name) {
            return [this, name](const std::string&, const auto&...) { events.push_back(name); };
        };
        sdk().OnRewardedAdLoadedEvent.Add(add("loaded"));
        sdk().OnRewardedAdLoadFailedEvent.Add([this](const std::string&, const AdErrorInfo& e) {
            events.push_back("loadFailed " + std::to_string(e.code));
        });
        sdk().OnRewardedAdDisplayedEvent.Add(add("displayed"));
        sdk().OnRewardedAdReceivedRewardEvent.Add(add("reward"));
        sdk().OnRewardedAdHiddenEvent.Add(add("hidden"));
        sdk().OnRewardedAdFailedToDisplayEvent.Add(add("displayFailed"));
        sdk().OnBannerAdLoadedEvent.Add(add("bannerLoaded"));
    }
    std::vector<std::string> events;
};

TEST_F(AdSdkTest, FillNoFillAndOfflineGiveTheirLoadEvents) {
    ASSERT_TRUE(sdk().IsInitialized());
    // Fill runs first, so the two later cases also show that an ad made ready earlier for the same
    // unit no longer counts as ready.
    const std::pair<AdsMode, std::string> cases[] = {
        {AdsMode::Fill, "loaded"},
        {AdsMode::NoFill, "loadFailed 204"},
        {AdsMode::Offline, "loadFailed -1009"},
    };
    for (const auto& [mode, expected] : cases) {
        events.clear();
        sdk().ApplyMode(mode);
        sdk().LoadRewardedAd("unit");
        EXPECT_TRUE(events.empty());  // never inside the call
        // The extra 0.05 s carries the clock past the latency, so the check does not depend on the
        // frame that lands exactly on it.
        Advance(sdk().behaviour().loadLatency + 0.05);
        EXPECT_EQ(events, std::vector<std::string>{expected}) << AdsModeName(mode);
        EXPECT_EQ(sdk().IsRewardedAdReady("unit"), mode == AdsMode::Fill);
    }
}

// Runs a function once, from its Update.
class OnUpdate : public Component {
public:
    std::function<void()> fn;
    void Update() override {
        // exchange empties fn before the call, so later frames do nothing, and the function being
        // run stays alive in the temporary even if it assigns a new fn.
        if (fn) std::exchange(fn, nullptr)();
    }
};

TEST_F(AdSdkTest, TicksInAFreshRuntimeWithNothingInItsScene) {
    AdSdk::Instance().Reset();
    // The old runtime is destroyed before the new one is made; a plain assignment would build the
    // second while the first still existed.
    runtime_.reset();
    runtime_ = std::make_unique<Runtime>();
    events.clear();
    record();
    sdk().SetSdkKey("key");
    // First asked from inside a frame: the ticking starts at that frame's end.
    scene().CreateObject("asker")->AddComponent<OnUpdate>()->fn = [this] {
        sdk().InitializeSdk();
        sdk().LoadRewardedAd("unit");
    };
    // The load is asked for in the same frame as the initialisation, before that has finished, so
    // the wait covers both latencies.
    Advance(sdk().behaviour().loadLatency + sdk().behaviour().initLatency + 0.1);
    EXPECT_TRUE(sdk().IsInitialized());
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
    // Ticking must not need a helper object in the scene, so the asker is the only root.
    EXPECT_EQ(scene().roots().size(), 1u);  // the asker only
}

TEST_F(AdSdkTest, OffModeFailsInitialisation) {
    sdk().Reset();
    // The mode is chosen after the Reset, which undoes the set-up's initialisation, and before
    // InitializeSdk. Collecting the reports in a list also catches a second one.
    sdk().ApplyMode(AdsMode::Off);
    std::vector<bool> reports;
    sdk().OnSdkInitializedEvent.Add([&](bool ok) { reports.push_back(ok); });
    sdk().SetSdkKey("key");
    sdk().InitializeSdk();
    Advance(1);
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_FALSE(sdk().IsInitialized());
}

TEST_F(AdSdkTest, RewardOnlyWhenWatchedToTheEnd) {
    sdk().LoadRewardedAd("unit");
    Advance(1);
    events.clear();
    sdk().ShowRewardedAd("unit");
    // No presenter is set here, so the ad runs its full length and closes without a call to
    // CloseShownAd.
    Advance(sdk().behaviour().rewardedLength + 0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"displayed", "reward", "hidden"}));
    EXPECT_FALSE(sdk().shown());

    // With an overlay on screen the player closes it; closing early forfeits the reward.
    struct Overlay : AdPresenter {
        int begun = 0, ended = 0;
        void BeginFullScreen(const ShownAd&) override { ++begun; }
        void EndFullScreen() override { ++ended; }
        void SetBanner(bool, BannerPosition, const AdColor&) override {}
    } overlay;
    sdk().SetPresenter(&overlay);
    sdk().LoadRewardedAd("unit");
    Advance(1);
    events.clear();
    sdk().ShowRewardedAd("unit");
    Advance(3);
    ASSERT_TRUE(sdk().shown());
    // After 3 seconds the remaining time is the length minus 3; the tolerance of 0.1 allows for
    // whole frames.
    EXPECT_NEAR(sdk().shown()->remaining(), sdk().behaviour().rewardedLength - 3, 0.1);
    sdk().CloseShownAd();
    Advance(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"displayed", "hidden"}));
    EXPECT_EQ(overlay.begun, 1);
    EXPECT_EQ(overlay.ended, 1);
    // The ad object was given the address of a local, so it must let go of it before overlay
    // leaves scope.
    sdk().SetPresenter(nullptr);
}

TEST_F(AdSdkTest, ShowingWithoutAReadyAdFailsToDisplay) {
    sdk().ShowRewardedAd("unit");
    Advance(0.1);
    EXPECT_EQ(events, std::vector<std::string>{"displayFailed"});
}

TEST_F(AdSdkTest, BannerShowsWhenLoadedIfWanted) {
    sdk().CreateBanner("banner", BannerPosition::BottomCenter);
    // The wish to show is remembered: nothing is visible until the load that CreateBanner started
    // has arrived.
    sdk().ShowBanner("banner");
    EXPECT_FALSE(sdk().BannerVisible());
    Advance(1);
    EXPECT_TRUE(sdk().BannerVisible());
    sdk().HideBanner("banner");
    EXPECT_FALSE(sdk().BannerVisible());
    EXPECT_EQ(events, std::vector<std::string>{"bannerLoaded"});
}

class AnalyticsSdkTest : public test::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        AnalyticsSdk::Instance().Reset();
        AnalyticsSdk::Instance().SetOutputPath(TempDir() + "/analytics.jsonl");
    }
    void TearDown() override {
        AnalyticsSdk::Instance().Reset();
        RuntimeFixture::TearDown();
    }
    // ordered_json keeps the keys in file order, so dump() can be compared with exact text. A
    // broken line makes parse throw and fails the test; a missing file gives an empty list.
    std::vector<nlohmann::ordered_json> lines() {
        std::vector<nlohmann::ordered_json> out;
        std::ifstream in(TempDir() + "/analytics.jsonl");
        for (std::string l; std::getline(in, l);) out.push_back(nlohmann::ordered_json::parse(l));
        return out;
    }
};

TEST_F(AnalyticsSdkTest, EventsBeforeInitialiseAreDroppedAndLaterOnesAreJsonLines) {
    auto& ga = AnalyticsSdk::Instance();
    ga.AddProgressionEvent(GAProgressionStatus::Start, {"1"});
    EXPECT_FALSE(std::filesystem::exists(TempDir() + "/analytics.jsonl"));
    ga.Initialize();
    ga.AddProgressionEvent(GAProgressionStatus::Start, {"12"});
    ga.AddAdEvent(GAAdAction::FailedShow, GAAdType::RewardedVideo, "no_network", "9f8e7d6c5b4a3921");
    auto l = lines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_TRUE(l[0]["t"].is_number_integer());
    // The value of t differs from run to run, so only its type is checked before it is taken out
    // of the exact comparison.
    l[0].erase("t");
    l[1].erase("t");
    EXPECT_EQ(l[0].dump(), R"({"type":"progression","status":"Start","levels":["12"]})");
    EXPECT_EQ(l[1].dump(), R"({"type":"ad","action":"FailedShow","adType":"RewardedVideo","network":"no_network","adUnit":"9f8e7d6c5b4a3921"})");
}

TEST_F(AnalyticsSdkTest, TheFileMovesAsideAtItsCapAndNoLineIsSplitOrLost) {
    auto& ga = AnalyticsSdk::Instance();
    const std::string path = TempDir() + "/analytics.jsonl";
    auto readLines = [](const std::string& file) {
        std::vector<nlohmann::ordered_json> out;
        std::ifstream in(file);
        for (std::string l; std::getline(in, l);) out.push_back(nlohmann::ordered_json::parse(l));
        return out;
    };
    ga.SetMaxFileBytes(1000);
    ga.Initialize();
    // About 4800 bytes pass through a cap of 1000, so the .1 file is replaced several times and
    // the oldest events are gone at the end.
    const int events = 80;  // about 60 bytes each: several moves
    for (int i = 0; i < events; ++i) ga.AddDesignEvent("tap", static_cast<float>(i));
    EXPECT_LE(std::filesystem::file_size(path), 1000u);
    ASSERT_TRUE(std::filesystem::exists(path + ".1"));
    EXPECT_LE(std::filesystem::file_size(path + ".1"), 1000u);
    auto older = readLines(path + ".1"), recent = readLines(path);
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(recent.empty());
    // The two files hold the latest events in order, without a gap at the move.
    EXPECT_EQ(recent.back()["value"].get<float>(), static_cast<float>(events - 1));
    EXPECT_EQ(older.back()["value"].get<float>() + 1, recent.front()["value"].get<float>());
    // Checks that the values in the older file are consecutive: 16 lines ending at 63 would have
    // to begin at 63 + 1 - 16 = 48.
    EXPECT_EQ(older.back()["value"].get<float>() + 1 - static_cast<float>(older.size()),
              older.front()["value"].get<float>());

    // A file already past the cap (an earlier run) moves aside at the first event.
    ga.Reset();
    // Path and cap are given again after the Reset, as the test expects no setting to carry over.
    ga.SetOutputPath(path);
    ga.SetMaxFileBytes(1000);
    // These 1501 bytes are not JSON, so the moved file is compared as raw bytes and not read
    // through readLines.
    const std::string earlier = std::string(1500, 'x') + "\n";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << earlier;
    ga.Initialize();
    ga.AddDesignEvent("boot");
    std::ifstream in(path + ".1", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), earlier);
    ASSERT_EQ(readLines(path).size(), 1u);
    EXPECT_EQ(readLines(path)[0]["event"], "boot");
}

}  // namespace
}  // namespace sk
