// Timed routines: waits, ownership by the object, stopping, nesting.
#include <gmock/gmock.h>

#include "support/runtime_fixture.h"

namespace sk {
namespace {

using test::RuntimeFixture;

// Starts coroutines on a component, steps frames and checks what the routines left behind. Each
// routine writes through pointers to a counter, a frame number or a log held by the test, so the
// values show how far it got. On an active object a start runs the routine up to its first wait,
// and later frame steps resume it until it finishes, is stopped or loses its active object. Some
// tests also read the live count, which tells an ended routine from one still waiting.
class Host : public Component {};

// Never returns by itself. The count goes up before the wait, so it is one more than the frames
// stepped.
Routine CountFrames(int* counter) {
    while (true) {
        ++*counter;
        co_await NextFrame{};
    }
}

// Leaves `frame` alone until the wait is over, so a 0 there means not resumed.
Routine WaitThenMark(float seconds, uint64_t* frame) {
    co_await WaitForSeconds{seconds};
    *frame = Time::frameCount();
}

class RoutineTest : public RuntimeFixture {
protected:
    Host* host() {
        if (!host_) host_ = scene().CreateObject("host")->AddComponent<Host>();
        return host_;
    }
    Host* host_ = nullptr;
};

TEST_F(RoutineTest, RunsAtOnceThenOncePerFrame) {
    int n = 0;
    RoutineHandle h = host()->StartRoutine(CountFrames(&n));
    EXPECT_EQ(n, 1);  // ran up to its first wait inside StartRoutine
    Step(3);
    EXPECT_EQ(n, 4);
    h.Stop();
    Step(2);
    EXPECT_EQ(n, 4);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, AFinishedRoutinesFrameServesTheNextOfItsSize) {
    uint64_t frame = 0;
    host()->StartRoutine(WaitThenMark(0, &frame));
    Step(2);
    ASSERT_NE(frame, 0u);
    const size_t kept = RoutineFrames::Kept();
    ASSERT_GT(kept, 0u) << "the finished frame is kept";
    // The same function needs the same frame size, so this start takes a kept frame and finishing
    // gives it back.
    host()->StartRoutine(WaitThenMark(0, &frame));
    EXPECT_EQ(RoutineFrames::Kept(), kept - 1) << "and taken again";
    Step(2);
    EXPECT_EQ(RoutineFrames::Kept(), kept);
}

TEST_F(RoutineTest, WaitsOfScaledSeconds) {
    struct Case {
        float wait;
        float timeScale;
        uint64_t expectedFrame;  // frames of 0.1 s, started before frame 1
    } cases[] = {
        {0.0f, 1.0f, 1},   // a wait of 0 resumes on the next frame, not within the call
        {0.25f, 1.0f, 3},  // first frame at or after the deadline
        {0.3f, 1.0f, 3},
        {0.3f, 0.5f, 6},   // half speed doubles the real time
        {1.0f, 0.0f, 0},   // stopped time never arrives
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("wait " + std::to_string(c.wait) + " scale " + std::to_string(c.timeScale));
        // The expected frame numbers rely on a frame count and clock that start again from zero.
        runtime_.reset();
        runtime_ = std::make_unique<Runtime>();
        // The cached host went with the old scene; cleared, host() makes one in the new runtime.
        host_ = nullptr;
        clock().timeScale = c.timeScale;
        uint64_t frame = 0;
        host()->StartRoutine(WaitThenMark(c.wait, &frame));
        EXPECT_EQ(frame, 0u);
        Step(10, 0.1f);
        EXPECT_EQ(frame, c.expectedFrame);
    }
}

TEST_F(RoutineTest, DeactivationEndsRoutinesButDisablingTheComponentDoesNot) {
    int n = 0;
    host()->StartRoutine(CountFrames(&n));
    host()->SetEnabled(false);
    Step(2);
    // 1 from the start and 2 from the steps taken while disabled.
    EXPECT_EQ(n, 3);
    host()->gameObject().SetActive(false);
    Step(2);
    host()->gameObject().SetActive(true);
    Step(2);
    EXPECT_EQ(n, 3);  // not restarted by reactivation
    EXPECT_EQ(scene().routines().LiveCount(), 0);
}

TEST_F(RoutineTest, DeactivatingAParentEndsChildRoutines) {
    GameObject* parent = scene().CreateObject("parent");
    host()->transform().SetParent(&parent->transform());
    int n = 0;
    host()->StartRoutine(CountFrames(&n));
    parent->SetActive(false);
    Step(2);
    EXPECT_EQ(n, 1);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    host()->gameObject().SetActive(false);
    int n = 0;
    RoutineHandle h = host()->StartRoutine(CountFrames(&n));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(Logged("inactive"));
}

Routine DestroyOwnObject(Component* c, int* after) {
    co_await NextFrame{};
    // The call returns into this coroutine, so its frame must outlast the object until the next
    // wait. `c` must not be used after it.
    c->scene().DestroyImmediate(&c->gameObject());
    co_await NextFrame{};
    ++*after;  // never reached: the routine ended with its object
}

TEST_F(RoutineTest, RoutineDestroyingItsOwnObjectEnds) {
    int after = 0;
    host()->StartRoutine(DestroyOwnObject(host(), &after));
    Step(4);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(scene().routines().LiveCount(), 0);
}

Routine Child(std::vector<int>* log) {
    log->push_back(1);
    co_await NextFrame{};
    log->push_back(2);
}

Routine Parent(std::vector<int>* log) {
    log->push_back(0);
    co_await Child(log);
    log->push_back(3);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAsAChild) {
    std::vector<int> log;
    host()->StartRoutine(Parent(&log));
    // The child's first stretch runs inside the same StartRoutine call; 3 has to wait until the
    // child finishes.
    EXPECT_THAT(log, ::testing::ElementsAre(0, 1));
    Step(3);
    EXPECT_THAT(log, ::testing::ElementsAre(0, 1, 2, 3));
}

TEST_F(RoutineTest, StoppingAParentStopsTheChildItAwaits) {
    std::vector<int> log;
    RoutineHandle h = host()->StartRoutine(Parent(&log));
    h.Stop();
    Step(3);
    EXPECT_THAT(log, ::testing::ElementsAre(0, 1));
    EXPECT_EQ(scene().routines().LiveCount(), 0);
}

Routine Mark(std::vector<int>* log, int id) {
    co_await NextFrame{};
    log->push_back(id);
}

// The first two finish before four more start. Resuming by slot could then break the start order,
// for example as 4, 3, 5, 6.
TEST_F(RoutineTest, ResumeInStartOrderAfterSlotsAreReused) {
    std::vector<int> log;
    host()->StartRoutine(Mark(&log, 1));
    host()->StartRoutine(Mark(&log, 2));
    Step();
    log.clear();
    for (int id = 3; id <= 6; ++id) host()->StartRoutine(Mark(&log, id));
    Step();
    EXPECT_THAT(log, ::testing::ElementsAre(3, 4, 5, 6));
}

TEST_F(RoutineTest, WaitUntilChecksEachFrame) {
    bool go = false;
    int resumed = 0;
    // Parameters are copied into the coroutine frame; captures would stay in the lambda object,
    // which would have to outlive the routine.
    auto r = [](bool* flag, int* out) -> Routine {
        co_await WaitUntil{[flag] { return *flag; }};
        ++*out;
    };
    host()->StartRoutine(r(&go, &resumed));
    Step(3);
    EXPECT_EQ(resumed, 0);
    go = true;
    Step();
    EXPECT_EQ(resumed, 1);
}

}  // namespace
}  // namespace sk
