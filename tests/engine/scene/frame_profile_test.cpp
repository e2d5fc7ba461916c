// The frame profile: per-stage sums folded into mean and max per frame, and the runtime timing
// every frame into its own profile.
#include <gtest/gtest.h>

#include "engine/scene/frame_profile.h"
#include "engine/scene/runtime.h"

namespace sk {
namespace {

TEST(FrameProfileTest, StagesAddUpWithinAFrameAndFoldIntoMeanAndMax) {
    FrameProfile p;
    p.BeginFrame();
    p.Add(FrameStage::FixedSteps, 0.002);
    p.Add(FrameStage::FixedSteps, 0.001);  // a second fixed step of the same frame
    p.Add(FrameStage::Render, 0.004);
    p.EndFrame();
    p.BeginFrame();
    p.Add(FrameStage::FixedSteps, 0.001);
    p.EndFrame();
    EXPECT_EQ(p.frames(), 2);
    // FixedSteps sums to 2 + 1 = 3 ms in the first frame and 1 ms in the second, so the mean is (3
    // + 1) / 2 = 2, the max 3 and the last 1. Without summing inside a frame the max would be 2.
    EXPECT_NEAR(p.MeanMs(FrameStage::FixedSteps), 2.0, 1e-9);
    EXPECT_NEAR(p.MaxMs(FrameStage::FixedSteps), 3.0, 1e-9);
    // Render ran in one frame of two, yet the mean divides by both: 4 / 2 = 2 ms.
    EXPECT_NEAR(p.MeanMs(FrameStage::Render), 2.0, 1e-9);
    EXPECT_NEAR(p.LastMs(FrameStage::FixedSteps), 1.0, 1e-9);
    EXPECT_NEAR(p.LastMs(FrameStage::Render), 0.0, 1e-9) << "the last frame had no render";
    p.Reset();
    EXPECT_EQ(p.frames(), 0);
    EXPECT_EQ(p.MeanMs(FrameStage::FixedSteps), 0.0);
    EXPECT_EQ(p.MaxMs(FrameStage::FixedSteps), 0.0);
    EXPECT_STREQ(FrameProfile::Name(FrameStage::RenderGather), "render_gather");
}

// Gives the Render stage work that takes measurable time. The volatile variable keeps the compiler
// from dropping the loop.
class Busy : public EngineSystem {
public:
    void Render() override {
        volatile double x = 0;
        for (int i = 0; i < 20000; ++i) x = x + i;
    }
};

TEST(FrameProfileTest, TheRuntimeTimesEveryFrameAndItsStagesFitInIt) {
    Runtime rt;
    rt.AddSystem(std::make_unique<Busy>());
    rt.Step(3, 1.0f / 60);
    const FrameProfile& p = rt.profile();
    EXPECT_EQ(p.frames(), 3);
    EXPECT_GT(p.MeanMs(FrameStage::Render), 0.0);
    double parts = 0;
    for (FrameStage s : {FrameStage::Starts, FrameStage::FixedSteps, FrameStage::Input, FrameStage::UI, FrameStage::Update,
                         FrameStage::Routines, FrameStage::Animation, FrameStage::Render, FrameStage::EndFrame})
        parts += p.LastMs(s);
    // Compares the stages of the last frame with that same frame's total. The slack of 1e-6 ms
    // absorbs rounding in the sum.
    EXPECT_LE(parts, p.LastMs(FrameStage::Frame) + 1e-6);
    EXPECT_GE(p.MaxMs(FrameStage::Frame), p.MeanMs(FrameStage::Frame));
}

}  // namespace
}  // namespace sk
