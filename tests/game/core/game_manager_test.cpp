// The general-purpose delay and the load counter of the boot.
#include <gmock/gmock.h>

#include "game/flow/game_manager.h"
#include "support/game_fixture.h"

namespace sk::game {
namespace {

class GameManagerTest : public test::GameFixture {
protected:
    GameManager* gm() { return GameManager::instance(); }
};

TEST_F(GameManagerTest, DelayCountsScaledTime) {
    struct Case {
        float delay, timeScale;
        int framesBefore;  // frames of 0.1 s that pass before the action
    } cases[] = {{0.0f, 1.0f, 1}, {0.5f, 1.0f, 5}, {0.5f, 0.5f, 10}};
    // Frames add 0.1 s times the scale: at 0.5 each adds 0.05 s, so a delay of 0.5 s takes ten. A
    // delay of zero still waits for the next frame.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.delay) + " at " + std::to_string(c.timeScale));
        // Rebuilds the fixture by hand so that each case has its own runtime and manager; the pair
        // leaves it set up for the framework's own TearDown.
        TearDown();
        SetUp();
        clock().timeScale = c.timeScale;
        int ran = 0;
        gm()->Delay(c.delay, [&] { ++ran; });
        EXPECT_EQ(ran, 0) << "ran within the call";
        Step(c.framesBefore - 1, 0.1f);
        EXPECT_EQ(ran, 0);
        Step(1, 0.1f);
        EXPECT_EQ(ran, 1);
        Step(5, 0.1f);
        EXPECT_EQ(ran, 1);
    }
}

TEST_F(GameManagerTest, StoppedDelayNeverRuns) {
    int ran = 0;
    RoutineHandle h = gm()->Delay(0.2f, [&] { ++ran; });
    h.Stop();
    // One second passes, five times the delay, so a timer still running would have fired.
    Step(10, 0.1f);
    EXPECT_EQ(ran, 0);
}

// A wait that works on another object runs only if that object is still there when it ends.
TEST_F(GameManagerTest, DelayedCallWhoseTargetDiedDoesNotRun) {
    struct Probe : Component {
        int calls = 0;
    };
    enum class Fate { Kept, ObjectDestroyed, ComponentDestroyed, DestroyedNow };
    for (Fate fate : {Fate::Kept, Fate::ObjectDestroyed, Fate::ComponentDestroyed, Fate::DestroyedNow}) {
        SCOPED_TRACE(static_cast<int>(fate));
        GameObject* o = scene().CreateObject("target");
        Probe* probe = o->AddComponent<Probe>();
        bool ran = false;
        // The action touches the target's own members, as the game's actions do.
        gm()->Delay(0.3f, probe, [probe, &ran] {
            ++probe->calls;
            ran = true;
        });
        // Lets the delay begin before its target goes. With the three frames below 0.4 s pass,
        // which is beyond the 0.3 s wait.
        Step(1, 0.1f);
        if (fate == Fate::ObjectDestroyed) scene().Destroy(o);
        if (fate == Fate::ComponentDestroyed) scene().Destroy(probe);
        if (fate == Fate::DestroyedNow) scene().DestroyImmediate(o);
        Step(3, 0.1f);
        EXPECT_EQ(ran, fate == Fate::Kept);
        if (fate == Fate::Kept) {
            EXPECT_EQ(probe->calls, 1);
            scene().DestroyImmediate(o);
        }
    }
}

TEST_F(GameManagerTest, OnlyTheFinishThatEmptiesTheCountGoesOn) {
    std::vector<std::function<void()>> finishes;
    // Stores each finish callback instead of calling it, so the test decides when and in which
    // order the loads end.
    auto pending = [&](std::function<void()> f) { finishes.push_back(std::move(f)); };
    gm()->StartLoad(pending);
    gm()->StartLoad(pending);
    EXPECT_EQ(gm()->loadCount, 2);
    // The load started last ends first; the count drops from 2 to 1 and the boot stays unfinished.
    finishes[1]();
    EXPECT_FALSE(gm()->bootFinished);
    EXPECT_EQ(gm()->loadCount, 1);
}

TEST_F(GameManagerTest, StartSetsScreenAwakeAndFrameRate) {
    // The result is not used; the look-up is there to have the manager in place before the frame.
    gm();
    // Starts from a different rate, so the 60 below must have been set during the step.
    runtime().targetFrameRate = 30;
    Step();
    EXPECT_TRUE(runtime().keepScreenAwake);
    EXPECT_EQ(runtime().targetFrameRate, 60);
}

}  // namespace
}  // namespace sk::game
