/*
 * Tests the ad service from start-up to the on-screen overlay, against an in-process ad SDK whose
 * fill, latency and display failures can be set. Requests go through the service to the SDK, and
 * the answers come back as game time advances. Callbacks push their 0 or 1 into vectors, so a test
 * sees both the answer and how often it came. The SDK and the analytics are singletons; a test
 * that needs another start destroys the service object, resets the SDK, sets its mode and
 * initialises again.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/services/ad_overlay.h"
#include "game/services/analytics.h"
#include "game/services/services_fixture.h"
#include "game/services/tolvane_applovin_max.h"

namespace sk::game {
namespace {

class AdsTest : public test::ServicesFixture {
protected:
    // Analytics is started before the ads, so it is ready for the first ad events. The second that
    // follows lets the start-up report arrive and the first ads load, which several tests count
    // on.
    void SetUp() override {
        ServicesFixture::SetUp();
        AnalyticsSdk::Instance().Initialize();
        ads().Initialize([this](bool ok) { initReports.push_back(ok); });
        Advance(1);
    }
    // Asks for the instance each time and keeps no reference, because some tests destroy the
    // service object and go on with the next one.
    TolvaneApplovinMax& ads() { return *TolvaneApplovinMax::instance(); }
    AdSdk& sdk() { return AdSdk::Instance(); }
    // Loads a rewarded video and waits until it is ready.
    void LoadRewarded() {
        sdk().LoadRewardedAd(ads().rewardedAdUnitId);
        Advance(sdk().behaviour().loadLatency + 0.1);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // run on and show further failures.
        ASSERT_TRUE(sdk().IsRewardedAdReady(ads().rewardedAdUnitId));
    }
    // Plays out the rewarded video loaded at start while nothing fills, and lets the failed
    // reloads after it run their course, so no video is ready and no retry is pending.
    void UseUpRewarded() {
        // The mode has to change before the video is shown, because the service asks for the next
        // one when it is over, and that load must fail. The wait covers the video plus four rounds
        // of a 2 s pause and a load. Filling is switched on again at the end, so later loads
        // succeed.
        sdk().ApplyMode(AdsMode::NoFill);
        sdk().ShowRewardedAd(ads().rewardedAdUnitId);
        Advance(sdk().behaviour().rewardedLength + 4 * (2 + sdk().behaviour().loadLatency));
        ASSERT_FALSE(sdk().IsRewardedAdReady(ads().rewardedAdUnitId));
        sdk().ApplyMode(AdsMode::Fill);
    }
    // Builds the whole expected analytics line. Lines are compared as complete text, so the order
    // of the fields matters as well as their values.
    std::string adLine(const char* action, const char* type, const std::string& network, const std::string& unit) {
        return std::string(R"({"type":"ad","action":")") + action + R"(","adType":")" + type + R"(","network":")" + network +
               R"(","adUnit":")" + unit + R"("})";
    }
    std::vector<bool> initReports;
};

TEST_F(AdsTest, InitialiseReportsOnceAlsoWhenTheSdkFails) {
    EXPECT_EQ(initReports, std::vector<bool>{true});
    EXPECT_TRUE(sdk().IsInitialized());

    scene().DestroyImmediate(&ads().gameObject());
    sdk().Reset();
    sdk().ApplyMode(AdsMode::Off);
    initReports.clear();
    ads().Initialize([this](bool ok) { initReports.push_back(ok); });
    Advance(1);
    // The report is true although the SDK failed: it says that start-up is over, not that ads are
    // available. The failure shows only in the log.
    EXPECT_EQ(initReports, std::vector<bool>{true});
    EXPECT_TRUE(Logged("the ad SDK failed to initialise"));
    // The SDK key must not turn up in any log line, not even when start-up fails.
    for (const auto& l : LogLines()) EXPECT_EQ(l.find(ads().sdkKey), std::string::npos);
}

TEST_F(AdsTest, AdsSwitchedOffForTheRunAreNoFault) {
    scene().DestroyImmediate(&ads().gameObject());
    // Works on a copy of the current settings so that only the ad mode changes. This is the
    // difference from the test before: there the SDK was off while the settings did not say so,
    // which is logged as a failure. Here it is intended, and one information line is enough.
    PlatformSettings settings = Platform::Settings();
    settings.ads = AdsMode::Off;
    Platform::Configure(settings);
    sdk().Reset();
    sdk().ApplyMode(AdsMode::Off);
    initReports.clear();
    Log::ClearCaptured();
    ads().Initialize([this](bool ok) { initReports.push_back(ok); });
    Advance(1);
    EXPECT_EQ(initReports, std::vector<bool>{true});
    EXPECT_EQ(LogCount("[I] TolvaneApplovinMax: ads are off for this run"), 1);
    EXPECT_EQ(LogCount("[W]"), 0);
    EXPECT_EQ(LogCount("[E]"), 0);
}

TEST_F(AdsTest, InterstitialPacing) {
    std::vector<int> results;
    auto record = [&](int r) { results.push_back(r); };
    Advance(1);
    ASSERT_TRUE(sdk().IsInterstitialReady(ads().interstitialAdUnitId));

    // Too soon: 74 s since the last ad against a gap of 75 s. The SDK is not asked.
    ads().interstitialCheckStart = true;
    // The pacing fields are set by hand so that the gap is short by exactly one second: 174 - 100
    // = 74 against 75. The ad is ready, so only pacing can be the reason for the 0.
    ads().showInterstialTime = 100;
    ads().interstitialUpdateTime = 174;
    ads().interstitialCheckTime = 75;
    ads().ShowInterstitial(record);
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_FALSE(sdk().shown());

    // Time in the background counts toward the gap.
    runtime().Pause(true);
    // One second in the background supplies just what was missing, 74 + 1 = 75, so the next
    // request is allowed.
    Advance(1);
    runtime().Pause(false);
    EXPECT_GE(ads().interstitialUpdateTime - ads().showInterstialTime, 75);
    EXPECT_TRUE(Logged("TolvaneApplovinMax pause"));
    EXPECT_TRUE(Logged("TolvaneApplovinMax resume"));

    results.clear();
    ads().ShowInterstitial(record);
    ASSERT_TRUE(sdk().shown());
    // Pacing is switched off while the ad is up and comes on again only after it has closed, so
    // the length of the ad is not counted toward the next gap.
    EXPECT_FALSE(ads().interstitialCheckStart);
    Advance(sdk().behaviour().interstitialLength + 0.02);  // plays, closes by itself headless
    // The ad is over, but the caller's answer comes a moment after the close and not together with
    // it.
    EXPECT_TRUE(results.empty());
    Advance(0.1);
    EXPECT_EQ(results, std::vector<int>{1});
    EXPECT_TRUE(ads().interstitialCheckStart);
    // The gap starts again at the close; the pacing clock has run on for at most a frame or two.
    EXPECT_GE(ads().interstitialUpdateTime - ads().showInterstialTime, 0);
    EXPECT_LE(ads().interstitialUpdateTime - ads().showInterstialTime, 0.2f);
    // A new gap between 60 and 90 s is chosen after an ad, replacing the 75 set above. A test that
    // needs a certain gap has to set it again after each ad.
    EXPECT_GE(ads().interstitialCheckTime, 60);
    EXPECT_LE(ads().interstitialCheckTime, 90);
    EXPECT_TRUE(Logged("OnInterstitialHiddenEvent"));
    auto lines = AnalyticsLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), adLine("Show", "Interstitial", "HouseAds", ads().interstitialAdUnitId)),
              lines.end());

    // Right after that ad, pacing holds the next one back, until the clock has run a gap.
    results.clear();
    ads().ShowInterstitial(record);
    EXPECT_EQ(results, std::vector<int>{0});
    // Reads the gap that was actually chosen and lets a little more than that go by, so the test
    // holds for any value in the range.
    Advance(ads().interstitialCheckTime + 0.5, 0.1f);
    ads().ShowInterstitial(record);
    EXPECT_TRUE(sdk().shown()) << "the pacing clock runs while the game does";
}

TEST_F(AdsTest, StartingTheSdkLoadsEveryKindAndStartsPacing) {
    EXPECT_TRUE(ads().interstitialCheckStart);
    EXPECT_GE(ads().interstitialCheckTime, 60);
    EXPECT_LE(ads().interstitialCheckTime, 90);
    EXPECT_TRUE(sdk().IsInterstitialReady(ads().interstitialAdUnitId));
    EXPECT_TRUE(sdk().IsRewardedAdReady(ads().rewardedAdUnitId));
    EXPECT_TRUE(ads().bannerLoaded);
    // So the first interstitial comes only after one gap.
    std::vector<int> results;
    // The interstitial is loaded and ready at this point. It is refused only because pacing starts
    // together with the SDK and no gap has passed yet.
    ads().ShowInterstitial([&](int r) { results.push_back(r); });
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_FALSE(sdk().shown());
}

TEST_F(AdsTest, InterstitialNotReadyAndDisplayFailureAnswerZero) {
    ads().interstitialCheckTime = 0;
    // The loaded interstitial is used up while nothing fills, so none is ready.
    sdk().ApplyMode(AdsMode::NoFill);
    // Shown straight through the SDK, so the service's pacing has no say and the loaded ad is
    // certain to be used up.
    sdk().ShowInterstitial(ads().interstitialAdUnitId);
    Advance(sdk().behaviour().interstitialLength + 1);
    ASSERT_FALSE(sdk().IsInterstitialReady(ads().interstitialAdUnitId));
    // The ad that just closed has brought in a new gap, so it is set to 0 once more. Otherwise
    // pacing would give the same 0 and the missing ad would never be tested.
    ads().interstitialCheckTime = 0;
    std::vector<int> results;
    // Earlier loads have already been counted, so only the difference matters: a refused request
    // must start exactly one new load.
    int before = sdk().loadRequests(AdFormat::Interstitial);
    ads().ShowInterstitial([&](int r) { results.push_back(r); });
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_EQ(sdk().loadRequests(AdFormat::Interstitial), before + 1);  // a load for next time

    sdk().ApplyMode(AdsMode::Fill);
    // The load started by the refused request failed because nothing was filling then, so the ad
    // has to be asked for again now that the mode is Fill.
    sdk().LoadInterstitial(ads().interstitialAdUnitId);
    Advance(1);
    sdk().behaviour().failDisplay = true;
    results.clear();
    ads().ShowInterstitial([&](int r) { results.push_back(r); });
    // A display failure is answered later and not within the call. A caller must not take the
    // missing answer for success.
    EXPECT_TRUE(results.empty());
    Advance(0.1);
    EXPECT_EQ(results, std::vector<int>{0});
}

TEST_F(AdsTest, RewardedRetriesThreeLoadsTwoSecondsApartThenGivesUp) {
    UseUpRewarded();
    // Removes the lines written so far, so the count at the end sees only the failures of this
    // request.
    std::filesystem::remove(AnalyticsSdk::Instance().OutputPath());
    sdk().ApplyMode(AdsMode::Offline);
    // Without latency a load fails at once, and the time between two attempts is the 2 s wait
    // alone.
    sdk().behaviour().loadLatency = 0;
    std::vector<int> ready, result;
    std::vector<double> attempts;
    int seen = sdk().loadRequests(AdFormat::Rewarded);
    double t0 = clock().unscaledTime;
    ads().ShowRewardVideo([&](int r) { result.push_back(r); }, [&](int r) { ready.push_back(r); });
    for (int frame = 0; frame < 60 * 8; ++frame) {
        // Watches the SDK's request counter after every frame and notes the time whenever it has
        // grown. The first load is made inside ShowRewardVideo, so it is noted on the first pass
        // at about 0 s, and the others follow at about 2 and 4 s.
        if (sdk().loadRequests(AdFormat::Rewarded) > seen) {
            seen = sdk().loadRequests(AdFormat::Rewarded);
            attempts.push_back(clock().unscaledTime - t0);
        }
        Step();
    }
    ASSERT_EQ(attempts.size(), 3u);
    EXPECT_NEAR(attempts[0], 0, 0.05);
    EXPECT_NEAR(attempts[1], 2, 0.1);
    EXPECT_NEAR(attempts[2], 4, 0.1);
    // Giving up is told through the ready callback, once, with a 0. The result callback stays
    // silent because no video was ever shown. Each of the three failed loads still writes its own
    // analytics line.
    EXPECT_EQ(ready, std::vector<int>{0});
    EXPECT_TRUE(result.empty());
    auto lines = AnalyticsLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), adLine("FailedShow", "RewardedVideo", "no_network", ads().rewardedAdUnitId)), 3);
}

TEST_F(AdsTest, RewardedResultDependsOnWatchingToTheEnd) {
    // A presenter that does nothing. Its presence alone makes the SDK leave the ad up until it is
    // closed, as if a player were watching; without one the ad closes by itself at its end.
    struct Overlay : AdPresenter {
        void BeginFullScreen(const ShownAd&) override {}
        void EndFullScreen() override {}
        void SetBanner(bool, BannerPosition, const AdColor&) override {}
    } overlay;
    struct Case {
        const char* name;
        bool closeEarly;
        int expected;
    };
    for (const Case& c : {Case{"watched", false, 1}, Case{"closed early", true, 0}}) {
        SCOPED_TRACE(c.name);
        LoadRewarded();
        std::vector<int> ready, result;
        // The SDK keeps only a pointer to the presenter, so it is set back to null at the end of
        // each pass, before the local object goes away.
        sdk().SetPresenter(c.closeEarly ? &overlay : nullptr);
        ads().ShowRewardVideo([&](int r) { result.push_back(r); }, [&](int r) { ready.push_back(r); });
        EXPECT_EQ(ready, std::vector<int>{1});
        if (c.closeEarly) {
            // Two seconds in, the video is still running. It may be closed at this point, unlike
            // the interstitial in the overlay test, but the reward is lost.
            Advance(2);
            sdk().CloseShownAd();
        } else {
            Advance(sdk().behaviour().rewardedLength);
        }
        // The hidden event arrives by the next frame; the result 0.05 s after it.
        Step(2);
        EXPECT_TRUE(result.empty());
        // Just over the 0.05 s delay. The result was still empty one step earlier, so it really
        // comes from the delayed call.
        Advance(0.06);
        EXPECT_EQ(result, std::vector<int>{c.expected});
        EXPECT_EQ(ads().rewardResult, c.expected);
        sdk().SetPresenter(nullptr);
        Advance(1);
    }
}

TEST_F(AdsTest, RewardedVideoLoadedOnRequestPlaysAtOnce) {
    UseUpRewarded();
    std::vector<int> ready, result;
    ads().ShowRewardVideo([&](int r) { result.push_back(r); }, [&](int r) { ready.push_back(r); });
    // With no video ready the request is remembered and a load begins. The ready callback is held
    // back until the load ends, then gives 1 and the video starts without a second request.
    EXPECT_TRUE(ads().callbackLoadAndShow);
    EXPECT_TRUE(ready.empty());
    Advance(sdk().behaviour().loadLatency + 0.1);
    EXPECT_EQ(ready, std::vector<int>{1});
    EXPECT_TRUE(sdk().shown());
    Advance(sdk().behaviour().rewardedLength + 0.2);
    EXPECT_EQ(result, std::vector<int>{1});
}

TEST_F(AdsTest, RewardedDisplayFailuresRetryAndFinallyAnswerTheResult) {
    LoadRewarded();
    // Set after the video has loaded, so loading still works and only showing it fails.
    sdk().behaviour().failDisplay = true;
    std::vector<int> ready, result;
    ads().ShowRewardVideo([&](int r) { result.push_back(r); }, [&](int r) { ready.push_back(r); });
    // The ready callback gives its 1 before the display fails, and it is not called again for the
    // retries. The caller therefore has to learn of the failure through the result callback.
    EXPECT_EQ(ready, std::vector<int>{1});
    Advance(5);
    // Three reloads, each shown and failing again, then the caller gets 0 instead of waiting.
    EXPECT_EQ(LogCount("OnRewardedAdFailedToDisplayEvent"), 4);
    EXPECT_EQ(ready, std::vector<int>{1});
    EXPECT_EQ(result, std::vector<int>{0});
}

TEST_F(AdsTest, BannerFollowsTheWishOnceLoaded) {
    struct Case {
        const char* name;
        bool wanted;
    };
    for (const Case& c : {Case{"shown before load", true}, Case{"hidden before load", false}}) {
        SCOPED_TRACE(c.name);
        // Both passes need a banner that has not loaded yet, so the service, the SDK and the
        // analytics are started afresh and the old analytics file is removed.
        scene().DestroyImmediate(&ads().gameObject());
        sdk().Reset();
        AnalyticsSdk::Instance().Reset();
        AnalyticsSdk::Instance().Initialize();
        std::filesystem::remove(AnalyticsSdk::Instance().OutputPath());
        ads().Initialize(nullptr);
        Advance(0.5);
        ads().InitializeBannerAds();
        // The wish is given before the banner has loaded. It is remembered and applied when the
        // load ends, so nothing shows at first, whichever way it was set.
        ads().ShowBanner(c.wanted);
        EXPECT_FALSE(sdk().BannerVisible());
        Advance(1);
        EXPECT_TRUE(ads().bannerLoaded);
        EXPECT_EQ(sdk().BannerVisible(), c.wanted);
        auto lines = AnalyticsLines();
        // A banner that loads while it is not wanted writes no analytics line; one that is wanted
        // writes a single "Loaded" line.
        EXPECT_EQ(lines.size(), c.wanted ? 1u : 0u);
        if (c.wanted) {
            EXPECT_EQ(lines[0], adLine("Loaded", "Banner", "HouseAds", ads().bannerAdUnitId));
        }
        // Once the banner has loaded, a changed wish takes effect within the call, with no frame
        // in between.
        ads().ShowBanner(!c.wanted);
        EXPECT_EQ(sdk().BannerVisible(), !c.wanted);
    }
}

TEST_F(AdsTest, OverlayShowsTheCountdownAndClosesOnlyWhenAllowed) {
    AdOverlay* overlay = AdOverlay::Install(scene());
    ads().interstitialCheckTime = 0;
    ads().ShowInterstitial([](int) {});
    ASSERT_TRUE(sdk().shown());
    EXPECT_TRUE(overlay->fullScreen->activeSelf());
    // The overlay appears together with the ad, but its countdown text is written during a frame,
    // so one has to run before it is read.
    Step();
    EXPECT_EQ(overlay->countdown->text, "Close in 5");
    EXPECT_FALSE(overlay->closeButton->gameObject().activeSelf());
    sdk().CloseShownAd();  // too early: the countdown runs
    EXPECT_TRUE(sdk().shown());
    Advance(sdk().behaviour().interstitialLength);
    // With a player watching, a played ad waits for the close button.
    EXPECT_TRUE(sdk().shown());
    EXPECT_TRUE(overlay->closeButton->gameObject().activeSelf());
    overlay->closeButton->onClick.Invoke();
    EXPECT_FALSE(sdk().shown());
    EXPECT_FALSE(overlay->fullScreen->activeSelf());

    // The remaining seconds are rounded up: 15 - 2.5 = 12.5 gives 13, and 5 - 4.9 leaves 0.1 and
    // gives 1, so the countdown never shows 0 while the ad still runs. Once it has played out
    // there is no text, and the close button takes over.
    const std::pair<ShownAd, const char*> texts[] = {
        {ShownAd{AdFormat::Rewarded, "u", 15, 2.5f, false}, "Reward in 13"},
        {ShownAd{AdFormat::Interstitial, "u", 5, 4.9f, false}, "Close in 1"},
        {ShownAd{AdFormat::Rewarded, "u", 15, 15, true}, ""},
    };
    for (const auto& [ad, text] : texts) EXPECT_EQ(AdOverlay::CountdownText(ad), text);

    // The banner shows at the bottom when wanted.
    ads().ShowBanner(true);
    EXPECT_TRUE(overlay->banner->activeSelf());
    ads().ShowBanner(false);
    EXPECT_FALSE(overlay->banner->activeSelf());
    scene().DestroyImmediate(&overlay->gameObject());
}

}  // namespace
}  // namespace sk::game
