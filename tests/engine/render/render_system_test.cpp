/*
 * Checks that a runtime keeps one render system, and that components register with the system of
 * the runtime that owns their scene rather than with the current one. The fixture installs render_
 * on a null backend before each test. The tests then read its camera, light and renderer lists and
 * the instance count of the last frame.
 */
#include <gtest/gtest.h>

#include "render_fixture.h"

namespace sk::test {
namespace {

class RenderSystemTest : public RenderFixture {};

TEST_F(RenderSystemTest, InstallingAgainGivesBackTheSystemAlreadyThere) {
    AddCamera();
    AddMesh(Primitives::Box(), MakeMaterial(ShaderKind::Lit), Vec3(0));
    // The box registered before this call. A fresh system would start with an empty renderer list,
    // and the step below would count 0 instances instead of 1.
    EXPECT_EQ(RenderSystem::Install(runtime(), std::make_unique<NullBackend>()), render_);
    EXPECT_EQ(RenderSystem::Current(), render_);
    EXPECT_EQ(render_->renderers.size(), 1u);
    Step();
    EXPECT_EQ(render_->lastFrameStats().instances, 1);
}

TEST_F(RenderSystemTest, DrawablesJoinAndLeaveTheSystemOfTheirOwnRuntime) {
    auto other = std::make_unique<Runtime>();  // now the current runtime
    RenderSystem* otherSystem = RenderSystem::Install(*other, std::make_unique<NullBackend>());
    ASSERT_EQ(RenderSystem::Current(), otherSystem);
    // Made in this fixture's scene while the other runtime is current.
    Camera* cam = AddCamera();
    auto* light = scene().CreateObject("Sun")->AddComponent<Light>();
    MeshRenderer* box = AddMesh(Primitives::Box(), MakeMaterial(ShaderKind::Lit), Vec3(0));
    struct Lists { size_t cameras, lights, renderers; };
    auto lists = [](const RenderSystem* rs) {
        return Lists{rs->cameras.size(), rs->lights.size(), rs->renderers.size()};
    };
    // The field mine is the expected length of each list in the fixture's system. Enabling again
    // must give 1: 2 would mean a stale entry, 0 a lost one.
    struct Case { const char* what; bool on; size_t mine; };
    for (const Case& c : {Case{"enabled", true, 1}, Case{"disabled", false, 0}, Case{"enabled again", true, 1}}) {
        cam->SetEnabled(c.on);
        light->SetEnabled(c.on);
        box->SetEnabled(c.on);
        const Lists mine = lists(render_), theirs = lists(otherSystem);
        EXPECT_EQ(mine.cameras, c.mine) << c.what;
        EXPECT_EQ(mine.lights, c.mine) << c.what;
        EXPECT_EQ(mine.renderers, c.mine) << c.what;
        EXPECT_EQ(theirs.cameras + theirs.lights + theirs.renderers, 0u) << c.what;
    }
    // Destroying the newer runtime makes the fixture's system current again.
    other.reset();
    EXPECT_EQ(RenderSystem::Current(), render_);
    Step();
    EXPECT_EQ(render_->lastFrameStats().instances, 1);
    scene().DestroyImmediate(&box->gameObject());
    EXPECT_TRUE(render_->renderers.empty());
}

}  // namespace
}  // namespace sk::test
