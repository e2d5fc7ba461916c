// A fixed throw scenario, played through the real input path: seat 1 aimed through the stage's
// gate set to ×3. The characters that land and where they land are compared with a recorded
// value, and the same script played at 30 and at 60 frames per second lands the same
// characters on the same points (physics steps at its own fixed step whatever the frame rate).
#include <gtest/gtest.h>

#include "game/tools/run_report.h"
#include "game/tools/touch_script.h"
#include "game/stage/stage_manager.h"
#include "game/ui/ui_manager.h"
#include "support/game_world.h"

namespace sk::game {
namespace {

class DeterminismTest : public test::GameWorld {
protected:
    struct Outcome {
        int copies = 0;
        std::vector<Vec3> landings;
    };
    // Boots, sets the gate to ×3, starts play and plays the drag at `fps` for 6 s of play.
    Outcome Play(float fps) {
        Random::Seed(20241224);
        BootToLobby();
        Advance(1.2, 1.0f / fps);
        Stage* stage = StageManager::instance()->GetCurrentStage();
        EXPECT_FALSE(stage->multiply.empty());
        for (StageMultiply* gate : stage->multiply) gate->amountList = {3};
        UIManager::instance()->StartPlay();
        EXPECT_TRUE(GamePlayManager::instance()->StartPlay());
        TouchDriver touches(input());
        // Seat 1's centre in design pixels, then a drag up and to the right: three times as far
        // on the cursor, which puts the aim point on the lane behind the gate.
        std::vector<ScriptTouch> script;
        const Vec2 seat(288, 1101);
        script.push_back({0.5, ScriptTouch::Phase::Down, seat});
        for (int i = 1; i <= 8; ++i)
            script.push_back({0.5 + i / 30.0, ScriptTouch::Phase::Move, seat + Vec2(10.5f * i, -16.0f * i)});
        script.push_back({0.9, ScriptTouch::Phase::Up, seat + Vec2(84, -128)});
        touches.Play(script);
        const double end = clock().unscaledTime + 7.5;
        while (clock().unscaledTime < end) Step(1, 1.0f / fps);
        EXPECT_EQ(touches.pending(), 0);
        const RunReport& r = RunReport::Get();
        EXPECT_EQ(r.throws.size(), 1u);
        return {r.copies, r.landingPoints};
    }
};

TEST_F(DeterminismTest, ThrowThroughATripleGateLandsWhereItDidAtThirtyAndSixtyFps) {
    // Recorded from this scenario: the thrown character and its two copies, in landing order.
    const std::vector<Vec3> recorded = {
        {0.5241f, 0.2735f, 12.6668f},
        {0.0077f, 0.2623f, 13.4592f},
        {-0.2058f, 0.4145f, 13.4592f},
    };
    const Outcome at60 = Play(60);
    EXPECT_EQ(at60.copies, 2);
    ASSERT_EQ(at60.landings.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i)
        EXPECT_LT(glm::distance(at60.landings[i], recorded[i]), 2e-3f)
            << "landing " << i << " now at " << at60.landings[i].x << ", " << at60.landings[i].y << ", "
            << at60.landings[i].z;

    Restart();
    const Outcome at30 = Play(30);
    EXPECT_EQ(at30.copies, at60.copies);
    ASSERT_EQ(at30.landings.size(), at60.landings.size());
    for (size_t i = 0; i < at60.landings.size(); ++i)
        EXPECT_LT(glm::distance(at30.landings[i], at60.landings[i]), 1e-3f) << "landing " << i;
}

}  // namespace
}  // namespace sk::game
