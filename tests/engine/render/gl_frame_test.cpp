// Drawing through the OpenGL backend in a real window: needs a display (run under xvfb-run).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/gl_backend.h"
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

}  // namespace
}  // namespace sk::test
