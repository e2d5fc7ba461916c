// With two runtimes alive, what belongs to one (its routine handles, its routines' waits, the
// time its components read during its frames) answers from that one, whichever is current.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/runtime.h"
#include "support/runtime_fixture.h"

namespace sk {
namespace {

class Host : public Component {};

Routine CountFrames(int* counter) {
    while (true) {
        ++*counter;
        co_await NextFrame{};
    }
}

Routine WaitThenMark(float seconds, double* at) {
    co_await WaitForSeconds{seconds};
    *at = Time::time();
}

// Reads the clock from inside its own runtime's frames.
class ClockReader : public Component {
public:
    void Update() override {
        frame = Time::frameCount();
        dt = Time::deltaTime();
        now = Time::time();
    }
    uint64_t frame = 0;
    float dt = 0;
    double now = 0;
};

// `mine` is made first; `current` after it, so it is the current one. Both scenes are fresh:
// their first routines take the same record slot with the same generation.
class OwnRuntimeTest : public test::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        mine = std::make_unique<Runtime>();
        current = std::make_unique<Runtime>();
        ASSERT_EQ(Runtime::Current(), current.get());
    }
    void TearDown() override {
        current.reset();
        mine.reset();
        RuntimeFixture::TearDown();
    }
    static Host* HostIn(Runtime& r) { return r.scene().CreateObject("host")->AddComponent<Host>(); }

    std::unique_ptr<Runtime> mine, current;
};

TEST_F(OwnRuntimeTest, ARoutineHandleStopsAndSeesOnlyTheRoutineItStarted) {
    const struct {
        const char* what;
        bool stopMine;  // else the current runtime's routine is stopped through its own handle
    } cases[] = {{"stopping mine", true}, {"stopping the current one's", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mine = std::make_unique<Runtime>();
        current = std::make_unique<Runtime>();
        int minesRuns = 0, currentsRuns = 0;
        RoutineHandle mineH = HostIn(*mine)->StartRoutine(CountFrames(&minesRuns));
        RoutineHandle currentH = HostIn(*current)->StartRoutine(CountFrames(&currentsRuns));
        ASSERT_EQ(mineH.raw(), currentH.raw()) << "a handle alone cannot tell them apart";
        (c.stopMine ? mineH : currentH).Stop();
        RoutineHandle& stopped = c.stopMine ? mineH : currentH;
        RoutineHandle& other = c.stopMine ? currentH : mineH;
        EXPECT_FALSE(stopped.IsRunning());
        EXPECT_TRUE(other.IsRunning());
        mine->Step(2, 0.1f);
        current->Step(2, 0.1f);
        EXPECT_EQ(minesRuns, c.stopMine ? 1 : 3);
        EXPECT_EQ(currentsRuns, c.stopMine ? 3 : 1);
        current.reset();
        mine.reset();
    }
}

TEST_F(OwnRuntimeTest, AHandleOutlivingItsRuntimeIsHarmless) {
    int minesRuns = 0, currentsRuns = 0;
    RoutineHandle mineH = HostIn(*mine)->StartRoutine(CountFrames(&minesRuns));
    HostIn(*current)->StartRoutine(CountFrames(&currentsRuns));
    mine.reset();
    EXPECT_FALSE(mineH.IsRunning());
    mineH.Stop();
    current->Step(1, 0.1f);
    EXPECT_EQ(currentsRuns, 2);
}

// A wait counts from the time of the routine's own runtime, not the current one's.
TEST_F(OwnRuntimeTest, WaitsAreTimedByTheRoutinesOwnClock) {
    mine->Step(10, 0.1f);  // mine at 1 s, the current one at 0
    double at = -1;
    HostIn(*mine)->StartRoutine(WaitThenMark(0.5f, &at));
    mine->Step(4, 0.1f);
    EXPECT_EQ(at, -1) << "not yet: 1.4 s";
    mine->Step(1, 0.1f);
    EXPECT_NEAR(at, 1.5, 1e-6);
}

TEST_F(OwnRuntimeTest, ComponentsReadTheTimeOfTheRuntimeWhoseFrameRuns) {
    auto* reader = mine->scene().CreateObject("reader")->AddComponent<ClockReader>();
    current->Step(1, 0.5f);
    mine->Step(3, 0.1f);
    EXPECT_EQ(reader->frame, 3u);
    EXPECT_FLOAT_EQ(reader->dt, 0.1f);
    EXPECT_NEAR(reader->now, 0.3, 1e-6);
    // Between frames Time:: is the current runtime's.
    EXPECT_EQ(Time::frameCount(), 1u);
    EXPECT_EQ(Runtime::Framing(), nullptr);
}

}  // namespace
}  // namespace sk
