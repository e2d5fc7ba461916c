/*
 * Checks the camera's coordinate conversions and the choice of main camera against a live scene.
 * Points go from world to screen or viewport space and back, and must return to where they began.
 * The depth kept in z is what makes the way back possible. Screen size is set before any
 * conversion, since pixel results depend on it.
 */
#include <gtest/gtest.h>

#include "render_fixture.h"

namespace sk::test {
namespace {

class CameraTest : public RenderFixture {};

// Compares each axis on its own, so a failure names the axis that is off; the checks are non-fatal
// and all three run.
void ExpectNear(const Vec3& a, const Vec3& b, float eps, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST_F(CameraTest, ConversionsRoundTripForPosesAndViewports) {
    struct Case { Vec3 pos, euler; Vec4 rect; Vec3 world; };
    const Case cases[] = {
        {Vec3(0, 0, 0), Vec3(0), Vec4(0, 0, 1, 1), Vec3(1, 2, 10)},
        {Vec3(0, 8, -9), Vec3(30, 0, 0), Vec4(0, 0, 1, 1), Vec3(-2, 0, 6)},
        {Vec3(3, 2, 1), Vec3(10, 45, 5), Vec4(0.25f, 0.5f, 0.5f, 0.5f), Vec3(6, 1, 5)},
        {Vec3(0, 1, 0), Vec3(0, 180, 0), Vec4(0, 0, 1, 1), Vec3(0.5f, 1.5f, -4)},
    };
    input().SetScreenSize(540, 960);
    for (const Case& c : cases) {
        Camera* cam = AddCamera(c.pos, c.euler);
        cam->rect = c.rect;
        const std::string what = "camera at " + std::to_string(c.pos.x) + "," + std::to_string(c.pos.y);
        const Vec3 screen = cam->WorldToScreenPoint(c.world);
        ExpectNear(cam->ScreenToWorldPoint(screen), c.world, 1e-3f, what + " screen");
        const Vec3 vp = cam->WorldToViewportPoint(c.world);
        // For the last case the camera at (0, 1, 0) is turned 180 degrees to face -z, so the point
        // at z = -4 has depth 4.
        ExpectNear(cam->ViewportToWorldPoint(vp), c.world, 1e-3f, what + " viewport");
        // z is the distance along the camera's forward axis.
        EXPECT_NEAR(vp.z, glm::dot(c.world - c.pos, cam->transform().forward()), 1e-3f) << what;
        // The ray through the point's screen position passes through the point.
        const Ray ray = cam->ScreenPointToRay(Vec2(screen));
        const Vec3 toPoint = c.world - ray.origin;
        // Projects the point onto the ray. This gives the nearest point only for a unit direction,
        // which is checked below.
        const Vec3 closest = ray.origin + ray.direction * glm::dot(toPoint, ray.direction);
        ExpectNear(closest, c.world, 1e-3f, what + " ray");
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        scene().DestroyImmediate(&cam->gameObject());
    }
}

TEST_F(CameraTest, ScreenOriginIsBottomLeftAndCentreLooksForward) {
    input().SetScreenSize(540, 960);
    Camera* cam = AddCamera(Vec3(0), Vec3(0));
    // Above and right of the camera's axis lands in the upper right of the screen.
    const Vec3 s = cam->WorldToScreenPoint(Vec3(1, 1, 10));
    // 270 and 480 are half of the 540 by 960 screen.
    EXPECT_GT(s.x, 270);
    EXPECT_GT(s.y, 480);
    const Ray centre = cam->ScreenPointToRay(Vec2(270, 480));
    ExpectNear(centre.direction, Vec3(0, 0, 1), 1e-4f, "centre ray");
    const Vec3 bottomLeft = cam->ScreenToViewportPoint(Vec3(0, 0, 5));
    ExpectNear(bottomLeft, Vec3(0, 0, 5), 1e-6f, "bottom-left");
}

TEST_F(CameraTest, MainIsTheLowestDepthEnabledCamera) {
    Camera* a = AddCamera();
    Camera* b = AddCamera();
    a->depth = 2;
    b->depth = -1;
    EXPECT_EQ(Camera::main(), b);
    // With b at depth -1 disabled, a is main despite its higher depth of 2.
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
}

}  // namespace
}  // namespace sk::test
