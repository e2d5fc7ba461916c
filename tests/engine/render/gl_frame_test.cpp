// Drawing through the OpenGL backend in a real window: needs a display (run under xvfb-run).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/texture_registry.h"
#include "engine/render/gl_backend.h"
#include "engine/render/render_target.h"
#include "engine/platform/window.h"
#include "render_fixture.h"

namespace sk::test {
namespace {

class GlFrameTest : public RuntimeFixture {
protected:
    void TearDown() override {
        // The backend frees its GL objects in the window's context: the runtime goes first.
        RuntimeFixture::TearDown();
        window_.reset();
    }
    std::unique_ptr<Window> window_;
};

TEST_F(GlFrameTest, EveryFrameStartsWithClearedDepthWhateverTheLastDrawLeft) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
    window_ = std::make_unique<Window>();
    ASSERT_TRUE(window_->Open({64, 64, "gl frame test"}));
    auto gl = std::make_unique<GlBackend>();
    ASSERT_TRUE(gl->ok());
    RenderSystem* rs = RenderSystem::Install(runtime(), std::move(gl));
    rs->SetSurfaceSize(window_->drawableWidth(), window_->drawableHeight());
    input().SetScreenSize(window_->drawableWidth(), window_->drawableHeight());

    // A camera that clears nothing itself: the frame's own clear is all there is.
    GameObject* camObject = scene().CreateObject("Camera");
    camObject->transform().SetPosition(Vec3(0, 0, -10));
    camObject->AddComponent<Camera>()->clearFlags = ClearMode::Nothing;
    auto box = [&](Vec3 pos, Vec4 color) {
        GameObject* o = scene().CreateObject("Box");
        o->transform().SetPosition(pos);
        o->transform().SetLocalScale(Vec3(20, 20, 1));
        o->AddComponent<MeshFilter>()->mesh = Primitives::Box();
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(MakeMaterial(ShaderKind::Unlit, color));
        return o;
    };
    GameObject* nearBox = box(Vec3(0, 0, 0), Vec4(1, 0, 0, 1));
    GameObject* farBox = box(Vec3(0, 0, 5), Vec4(0, 1, 0, 1));
    farBox->SetActive(false);
    // Blended, so the frame's last draw leaves depth writes off.
    GameObject* glass = scene().CreateObject("Glass");
    glass->transform().SetPosition(Vec3(0, 0, -5));
    glass->AddComponent<SpriteRenderer>()->color = Vec4(1, 1, 1, 0.01f);

    auto centre = [&] {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(rs->backend().ReadPixels(px, w, h));
        const size_t at = (static_cast<size_t>(h / 2) * w + w / 2) * 4;
        return px.size() > at + 2 ? Vec3(px[at], px[at + 1], px[at + 2]) : Vec3(-1);
    };
    Step();
    EXPECT_GT(centre().x, 200.0f);  // the near box
    // Next frame only the far box is there: the near box's depth must not hide it.
    nearBox->SetActive(false);
    farBox->SetActive(true);
    Step();
    const Vec3 c = centre();
    EXPECT_GT(c.y, 200.0f) << c.x << " " << c.y << " " << c.z;
    EXPECT_LT(c.x, 60.0f);
}

// A camera with a render target draws into it, not onto the screen: the target holds the box
// over a transparent clear, the screen keeps its own camera's colour.
TEST_F(GlFrameTest, ACameraWithATargetDrawsIntoItNotOntoTheScreen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
    window_ = std::make_unique<Window>();
    ASSERT_TRUE(window_->Open({64, 64, "gl target test"}));
    auto gl = std::make_unique<GlBackend>();
    ASSERT_TRUE(gl->ok());
    RenderSystem* rs = RenderSystem::Install(runtime(), std::move(gl));
    rs->SetSurfaceSize(window_->drawableWidth(), window_->drawableHeight());
    input().SetScreenSize(window_->drawableWidth(), window_->drawableHeight());

    const uint32_t target = RenderTargets::Create(48, 32);
    ASSERT_TRUE(RenderTargets::IsTarget(target));
    // The screen's camera looks away from the box and clears to blue.
    GameObject* screenCam = scene().CreateObject("Screen camera");
    screenCam->transform().SetPosition(Vec3(0, 100, -10));
    auto* sc = screenCam->AddComponent<Camera>();
    sc->clearFlags = ClearMode::SolidColor;
    sc->backgroundColor = Vec4(0, 0, 1, 1);
    GameObject* targetCam = scene().CreateObject("Target camera");
    targetCam->transform().SetPosition(Vec3(0, 0, -10));
    auto* tc = targetCam->AddComponent<Camera>();
    tc->clearFlags = ClearMode::SolidColor;
    tc->backgroundColor = Vec4(0, 0, 0, 0);
    tc->targetTexture = target;
    tc->depth = -1;
    GameObject* box = scene().CreateObject("Box");
    box->transform().SetLocalScale(Vec3(2, 2, 1));
    box->AddComponent<MeshFilter>()->mesh = Primitives::Box();
    box->AddComponent<MeshRenderer>()->SetSharedMaterial(MakeMaterial(ShaderKind::Unlit, Vec4(1, 0, 0, 1)));
    Step();
    EXPECT_EQ(rs->lastFrameStats().targetPasses, 1);

    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(rs->backend().ReadTargetPixels(target, px, w, h));
    ASSERT_EQ(w, 48);
    ASSERT_EQ(h, 32);
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };
    EXPECT_GT(at(24, 16)[0], 200);  // the box, red
    EXPECT_LT(at(24, 16)[2], 60);
    EXPECT_EQ(at(1, 1)[3], 0);      // the clear, transparent
    ASSERT_TRUE(rs->backend().ReadPixels(px, w, h));
    const uint8_t* mid = &px[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
    EXPECT_LT(mid[0], 60) << "the box is not on the screen";
    EXPECT_GT(mid[2], 200);

    // A released target is drawn no more; its camera draws nothing.
    RenderTargets::Release(target);
    EXPECT_FALSE(RenderTargets::IsTarget(target));
    Step();
    EXPECT_EQ(rs->lastFrameStats().targetPasses, 0);
}

// Headless, a target pass is counted like any pass and draws nothing.
TEST_F(GlFrameTest, TheNullBackendCountsTargetPasses) {
    RenderSystem* rs = RenderSystem::Install(runtime(), nullptr);
    const uint32_t target = RenderTargets::Create(16, 16);
    auto* cam = scene().CreateObject("Camera")->AddComponent<Camera>();
    cam->targetTexture = target;
    Step();
    EXPECT_EQ(rs->lastFrameStats().targetPasses, 1);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_FALSE(rs->backend().ReadTargetPixels(target, px, w, h));
    EXPECT_TRUE(TextureRegistry::Get(target)->pixels.empty());
    RenderTargets::Release(target);
}

}  // namespace
}  // namespace sk::test
