/*
 * Drives the analytics wrapper through its start and checks what reaches the SDK objects behind
 * it. Both tests call Initialize with a continuation, and the first sends events before, during
 * and after that call, so that the lines read back through AnalyticsLines show from which moment
 * events are written. The SDKs are singletons that the fixture resets before each test, so any
 * failure switch has to be set inside the test, ahead of Initialize.
 */
#include <gtest/gtest.h>

#include "game/services/analytics.h"
#include "game/services/services_fixture.h"

namespace sk::game {
namespace {

class AnalyticsTest : public test::ServicesFixture {
protected:
    Analytics& analytics() { return *Analytics::instance(); }
};

TEST_F(AnalyticsTest, EventsBeforeTheStartAndFromTheBootContinuationAreDropped) {
    analytics().LogEventGAProgression(GAProgressionStatus::Start, "1");
    std::vector<std::string> order;
    analytics().Initialize(true, [&] {
        order.push_back("continuation");
        analytics().LogEventGAProgression(GAProgressionStatus::Start, "dropped");
        analytics().InitAdjust();
    });
    EXPECT_TRUE(analytics().iniGA);
    EXPECT_TRUE(analytics().IsAppTracking);
    // The whole vector is compared, so the continuation must have run exactly once, and before
    // Initialize returned, as no frame is stepped in between.
    EXPECT_EQ(order, std::vector<std::string>{"continuation"});
    EXPECT_TRUE(Logged("InitAdjust"));
    EXPECT_TRUE(AttributionSdk::Instance().started());
    EXPECT_EQ(AttributionSdk::Instance().config().environment, "production");
    EXPECT_TRUE(AttributionSdk::Instance().config().sendInBackground);
    EXPECT_TRUE(SocialSdk::Instance().IsInitialized());
    EXPECT_EQ(SocialSdk::Instance().activations(), 1);
    // Covers both early events, the one before Initialize and the one inside the continuation. It
    // must stay above the events below, because AnalyticsLines reads the output from its beginning
    // each time.
    EXPECT_TRUE(AnalyticsLines().empty());

    analytics().LogEventGAProgression(GAProgressionStatus::Complete, "12");
    analytics().LogEventGAProgression(GAProgressionStatus::Start, "replay_12");
    analytics().LogEventGA(GAProgressionStatus::Fail, "10012", "b");
    analytics().LogErrorEvent("oops");
    EXPECT_EQ(AnalyticsLines(), (std::vector<std::string>{
                                    R"({"type":"progression","status":"Complete","levels":["12"]})",
                                    R"({"type":"progression","status":"Start","levels":["replay_12"]})",
                                    R"({"type":"progression","status":"Fail","levels":["10012","b"]})",
                                    R"({"type":"error","severity":"Error","message":"oops"})",
                                }));
}

TEST_F(AnalyticsTest, SocialSdkFailureIsLoggedAndNothingElseDepends) {
    SocialSdk::Instance().failInit = true;
    bool continued = false;
    analytics().Initialize(true, [&] { continued = true; });
    EXPECT_TRUE(continued);
    EXPECT_TRUE(Logged("Failed to Initialize the Facebook SDK"));
    EXPECT_EQ(SocialSdk::Instance().activations(), 0);
}

}  // namespace
}  // namespace sk::game
