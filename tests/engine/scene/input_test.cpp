// Touch phases as the poll reports them frame by frame.
#include <gmock/gmock.h>

#include "engine/input/input.h"

namespace sk {
namespace {

// Writes each touch as finger id, phase letter and a space, so "0M 1B " is finger 0 moving while
// finger 1 begins. The letter is picked by the phase's numeric value, so the table must keep the
// order of the phase enum.
std::string phases(const Input& in) {
    std::string s;
    for (const Touch& t : in.touches()) {
        static const char* names[] = {"B", "M", "S", "E", "C"};
        s += std::to_string(t.fingerId) + names[static_cast<int>(t.phase)] + " ";
    }
    return s;
}

TEST(InputTest, PhasesAcrossFrames) {
    Input in;
    in.FingerDown(0, {10, 10});
    in.Poll();
    EXPECT_EQ(phases(in), "0B ");
    in.Poll();
    EXPECT_EQ(phases(in), "0S ");
    in.FingerMove(0, {20, 15});
    in.FingerDown(1, {50, 50});
    in.Poll();
    EXPECT_EQ(phases(in), "0M 1B ");
    // The delta is the move since the last poll: (20, 15) - (10, 10) = (10, 5).
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(10, 5));
    in.FingerUp(0, {21, 15});
    in.FingerCancel(1);
    in.Poll();
    EXPECT_EQ(phases(in), "0E 1C ");
    // The pointer ends where finger 0 lifted. The cancelled finger 1, last at (50, 50), does not
    // move it.
    EXPECT_EQ(in.mousePosition(), Vec2(21, 15));
    in.Poll();
    EXPECT_EQ(phases(in), "");
    EXPECT_FALSE(in.pointerDown());
}

TEST(InputTest, HooksFeedThisPollAndSeeItsTouches) {
    Input in;
    std::string seen;
    int polls = 0;
    in.beforePoll = [&] {
        if (++polls == 2) in.FingerDown(0, {5, 6});
    };
    // Runs after the touches are updated, so it logs "1:" for the empty first poll and "2:0B " for
    // the poll whose beforePoll pressed the finger.
    in.afterPoll = [&] { seen += std::to_string(polls) + ":" + phases(in); };
    in.Poll();
    in.Poll();
    in.Poll();
    EXPECT_EQ(seen, "1:2:0B 3:0S ") << "a touch fed before the poll is part of that very poll";
}

TEST(InputTest, TapWithinOneFrameIsSeenAsBeganThenEnded) {
    Input in;
    in.FingerDown(0, {1, 1});
    in.FingerUp(0, {1, 1});
    // Both events are already queued, but a poll reports one phase per finger, so the end waits
    // for the next poll.
    in.Poll();
    EXPECT_EQ(phases(in), "0B ");
    in.Poll();
    EXPECT_EQ(phases(in), "0E ");
    in.Poll();
    EXPECT_EQ(phases(in), "");
}

TEST(InputTest, LiftAndTouchAgainWithinOneFrameKeepsBothTouches) {
    Input in;
    in.FingerDown(1, {1, 1});
    in.Poll();
    in.Poll();
    // The finger lifts and the same id comes down again elsewhere before the next poll.
    in.FingerUp(1, {2, 2});
    in.FingerDown(1, {50, 50});
    in.FingerMove(1, {60, 60});
    in.Poll();
    EXPECT_EQ(phases(in), "1E ");
    // The new touch was held back while the old one ended. Its move is folded into the start, so
    // it begins at (60, 60) instead of reporting a separate move.
    in.Poll();
    EXPECT_EQ(phases(in), "1B ");
    EXPECT_EQ(in.GetTouch(0).position, Vec2(60, 60));
    in.Poll();
    EXPECT_EQ(phases(in), "1S ");
}

TEST(InputTest, OverWidgetHookDefaultsToNothing) {
    Input in;
    EXPECT_FALSE(in.IsOverWidget(-1));
    in.overWidget = [](int finger) { return finger == 0; };
    EXPECT_TRUE(in.IsOverWidget(0));
    EXPECT_FALSE(in.IsOverWidget(-1));
}

}  // namespace
}  // namespace sk
