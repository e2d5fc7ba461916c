// The touch poller, the game clock and the angle helpers.
#include <gmock/gmock.h>

#include <cstdlib>
#include <ctime>

#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "game/core/common_func.h"
#include "game/flow/game_play_input.h"
#include "game/core/time_manager.h"
#include "support/game_fixture.h"

namespace sk::game {
namespace {

using test::GameFixture;

// Turns each callback of the poller into a line such as "start 10,20", so a test can compare the
// whole sequence, its order and any repeats at once.
class GamePlayInputTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        poller = scene().CreateObject("play")->AddComponent<GamePlayInput>();
        poller->SetCallback([this](Vec3 p) { events.push_back("start " + str(p)); },
                            [this](Vec3 p) { events.push_back("move " + str(p)); },
                            [this](Vec3 p) { events.push_back("finish " + str(p)); });
        poller->SetEnable(true);
        // One frame passes with the poller enabled before a test puts a finger down.
        Step();
    }
    // The casts cut off fractions and z is dropped, so 10.9 would read as 10.
    static std::string str(Vec3 p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }
    GamePlayInput* poller = nullptr;
    std::vector<std::string> events;
};

TEST_F(GamePlayInputTest, GestureStartsMovesAndFinishesOnce) {
    TouchDown({10, 20});
    Step();
    // The frame in which a touch begins reports both a start and a move at the same point.
    EXPECT_THAT(events, ::testing::ElementsAre("start 10,20", "move 10,20"));
    events.clear();
    Step();  // stationary: still a move
    TouchMove({15, 25});
    Step();
    TouchUp({16, 26});
    Step();
    // A further frame after the release shows that the finish is not repeated.
    Step();
    EXPECT_THAT(events, ::testing::ElementsAre("move 10,20", "move 15,25", "finish 16,26"));
}

TEST_F(GamePlayInputTest, TouchThatBeginsOverAWidgetIsIgnoredThroughout) {
    bool over = true;
    // The hook reads `over` by reference, so changing the variable later changes the answer for
    // the touch in progress.
    input().overWidget = [&](int) { return over; };
    TouchDown({5, 5});
    Step();
    over = false;  // dragged off the widget: still nothing, the gesture never started
    TouchMove({100, 100});
    Step();
    TouchUp({100, 100});
    Step(2);
    EXPECT_TRUE(events.empty());
}

TEST_F(GamePlayInputTest, SecondFingerEndsTheGesture) {
    TouchDown({10, 10});
    Step();
    TouchDown({200, 200}, 1);
    Step();
    Step();
    TouchUp({200, 200}, 1);
    Step();  // back to one finger, but it began long ago: no new gesture
    Step();
    // The finish carries the second finger's position, not the first one's 10,10, and comes once
    // in the four frames after that finger lands.
    EXPECT_THAT(events, ::testing::ElementsAre("start 10,10", "move 10,10", "finish 200,200"));
}

TEST_F(GamePlayInputTest, CancelledTouchFinishesOneFrameLater) {
    TouchDown({10, 10});
    Step();
    events.clear();
    TouchCancel();
    Step();
    // In the frame of the cancel the poller still reports a move at the last position; the finish
    // follows in the next frame with that same position.
    EXPECT_THAT(events, ::testing::ElementsAre("move 10,10"));
    Step();
    EXPECT_THAT(events, ::testing::ElementsAre("move 10,10", "finish 10,10"));
}

TEST_F(GamePlayInputTest, OffUntilEnabled) {
    poller->SetEnable(false);
    TouchDown({10, 10});
    Step(2);
    EXPECT_TRUE(events.empty());
}

class TimeManagerTest : public GameFixture {};

TEST_F(TimeManagerTest, ClocksSumFrameTimesAndRunTheControlList) {
    TimeManager* tm = TimeManager::instance();
    int calls = 0;
    int owner = 0;
    // The owner's address and the number together identify the entry, and the removal below passes
    // the same pair.
    tm->AddTimeControlAction(&owner, 1, [&] { ++calls; });
    Step(1);  // Start
    clock().timeScale = 0.5f;
    tm->timeScale = 2.0f;
    Step(10, 0.1f);
    // The first step adds 1/60 s and the ten others 0.1 s each. With the clock at 0.5 those ten
    // add only 0.05 s each to the scaled time, giving 0.5 + 1/60. GetMyTime is the length of the
    // last frame alone, not a sum.
    EXPECT_NEAR(tm->GetGameTime(), 1.0f + 1.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(tm->GetScaledGameTime(), 0.5f + 1.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(tm->GetMyTime(), 0.1f, 1e-6f);  // 0.05 scaled x 2
    EXPECT_EQ(calls, 11);
    tm->RemoveTimeControlAction(&owner, 1);
    Step();
    EXPECT_EQ(calls, 11);
}

// Turns a local date into a time stamp. tm counts years from 1900 and months from 0, so January
// 2019 is 119 and 0. The -1 lets mktime decide whether daylight saving applies on that date. The
// result depends on the zone in force, so call it after tzset.
std::time_t localTime(int year, int mon, int day, int h, int m, int s) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = mon - 1;
    tm.tm_mday = day;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

TEST_F(TimeManagerTest, TimeScaleScalesGravityFromItsStartValue) {
    PhysicsWorld::Install(runtime());
    // Set before the manager's first frame, so -8 is the value that the scales below multiply.
    Physics::SetGravity({0, -8, 0});
    TimeManager* tm = TimeManager::instance();
    Step();
    tm->SetTimeScale(0.5f);
    EXPECT_FLOAT_EQ(Physics::gravity().y, -4);
    tm->SetTimeScale(2.0f);  // from the start value, not from the last scaled one
    EXPECT_FLOAT_EQ(Physics::gravity().y, -16);
    EXPECT_FLOAT_EQ(clock().timeScale, 1);  // the runtime's own scale is left alone
}

TEST_F(TimeManagerTest, WallClockFromTheLocalEpoch) {
    // In a zone with daylight saving too: local midnights stay midnights in summer.
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York"}) {
        SCOPED_TRACE(zone);
        const char* old = std::getenv("TZ");
        // Copied because setenv may invalidate the pointer from getenv; afterwards `old` serves
        // only to tell whether TZ was set.
        const std::string saved = old ? old : "";
        setenv("TZ", zone, 1);
        tzset();
        WallClock::SetFixed(localTime(2019, 1, 2, 0, 0, 5));
        // 86405 is one day of 86400 s plus 5 s, so the count starts at local midnight on 1 January
        // 2019, and that date is day 0.
        EXPECT_EQ(TimeManager::GetCurrentTime(), 86405);
        EXPECT_EQ(TimeManager::GetCurrentDay(), 1);
        WallClock::SetFixed(localTime(2019, 3, 4, 23, 59, 30));
        EXPECT_EQ(TimeManager::GetNextDayRemainTime(), 30);
        WallClock::SetFixed(localTime(2024, 7, 15, 23, 59, 30));
        EXPECT_EQ(TimeManager::GetNextDayRemainTime(), 30);
        // Half past midnight in summer time is 23:30 in standard time. A day count that ignored
        // the shift would put this moment and the next one on the same day.
        WallClock::SetFixed(localTime(2024, 7, 16, 0, 30, 0));
        const int day = TimeManager::GetCurrentDay();
        WallClock::SetFixed(localTime(2024, 7, 15, 23, 30, 0));
        EXPECT_EQ(TimeManager::GetCurrentDay(), day - 1);
        if (old) setenv("TZ", saved.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    // The fixed time is static and would otherwise carry over into later tests.
    WallClock::SetFixed(std::nullopt);
}

TEST_F(TimeManagerTest, PauseMeasuresItsLength) {
    TimeManager* tm = TimeManager::instance();
    WallClock::SetFixed(localTime(2024, 6, 1, 12, 0, 0));
    runtime().Pause(true);
    // No frame is stepped during the pause, so the 120 s can only come from the wall clock.
    WallClock::Advance(120);
    runtime().Pause(false);
    EXPECT_DOUBLE_EQ(tm->GetPausedTime(), 120);
    WallClock::SetFixed(std::nullopt);
}

TEST(CommonFuncTest, AngleHelpers) {
    struct Case {
        // Whole turns are added or removed until the angle lies between -180 and 180: 540 - 360 =
        // 180, -190 + 360 = 170. Both ends are kept as they are.
        float in, out;
    } abs[] = {{540, 180}, {-190, 170}, {190, -170}, {45, 45}, {-720, 0}, {180, 180}, {-180, -180}};
    for (const auto& c : abs) EXPECT_FLOAT_EQ(CommonFunc::GetDegreeAbs(c.in), c.out) << c.in;

    const Vec3 v = CommonFunc::GetVectorFromDegree(90);
    EXPECT_NEAR(v.x, 1, 1e-6f);
    EXPECT_NEAR(v.y, 0, 1e-6f);
    EXPECT_NEAR(v.z, 0, 1e-6f);

    struct Dir {
        Vec3 a, b;
        float expected;
    } dirs[] = {
        {{1, 0, 0}, {0, 0, 0}, 0}, {{0, 1, 0}, {0, 0, 0}, 90}, {{0, 0, 0}, {0, 1, 0}, -90},
        {{1, 1, 0}, {0, 0, 0}, 45}, {{-1, -1, 0}, {0, 0, 0}, -135},
    };
    for (const auto& d : dirs) EXPECT_NEAR(CommonFunc::GetDegree(d.a, d.b), d.expected, 1e-3f);

    struct Heading {
        Vec3 v;
        float expected;
    } heads[] = {{{0, 0, 1}, 0}, {{1, 0, 0}, 90}, {{-1, 5, 0}, -90}, {{1, 0, -1}, 135}, {{-1, 0, -1}, -135}};
    for (const auto& h : heads) EXPECT_NEAR(CommonFunc::GetDegree(h.v), h.expected, 1e-3f);
}

}  // namespace
}  // namespace sk::game
