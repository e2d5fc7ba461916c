// The stage camera's rig: one shake at a time that gives the camera back its place, shakes that
// wait for the game clock, and the framing moves on the game clock.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/time/clock.h"
#include "game/core/time_manager.h"
#include "game/stage/camera_controller.h"
#include "support/game_fixture.h"

namespace sk::game {
namespace {

// Builds a rig by hand, without a stage. With the target at (0, 2, 0), distance gives the play
// framing (0, 10, -12) and distanceZoom the close one (0, 6, -6); the expected positions in the
// tests are these sums.
class CameraRigTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        TimeManager::instance();  // the game clock the framing moves read
        GameObject* t = scene().CreateObject("Target");
        t->transform().SetPosition({0, 2, 0});
        GameObject* parent = scene().CreateObject("Stage");
        // The parent's offset of 5 keeps local and world positions apart, so a mix-up of the two
        // shows in the results.
        parent->transform().SetPosition({5, 0, 0});
        cam = scene().CreateObject("Camera", &parent->transform());
        cam->transform().SetLocalPosition({1, 10, -12});
        cam->AddComponent<Camera>();
        cam->AddComponent<CameraSetting>();
        rig = cam->AddComponent<CameraController>();
        rig->target = t;
        rig->distance = Vec3(0, 8, -12);
        rig->distanceZoom = Vec3(0, 4, -6);
        target = t;
        Step();
    }
    GameObject* cam = nullptr;
    GameObject* target = nullptr;
    CameraController* rig = nullptr;
};

TEST_F(CameraRigTest, CreationFindsTheCameraAndDropsTheMarker) {
    EXPECT_EQ(rig->GetCamera(), cam->GetComponent<Camera>());
    // World position: the parent's x of 5 plus the local 1.
    EXPECT_EQ(rig->initPos, Vec3(6, 10, -12));
    EXPECT_EQ(cam->GetComponent<CameraSetting>(), nullptr);
    EXPECT_FALSE(CameraController::IsInstance()) << "a stage rig does not register itself";
}

TEST_F(CameraRigTest, TwoCallsMakeOneShakeThatPutsTheCameraBack) {
    // Taken in local space, where the shake moves the camera.
    const Vec3 rest = cam->transform().localPosition();
    rig->Shake();
    EXPECT_TRUE(rig->shake);
    float maxOffset = 0;
    double ended = -1;
    const double begin = clock().time;
    for (int i = 0; i < 40; ++i) {
        if (i == 6) rig->Shake();  // 0.1 s later: the same shake goes on
        Step();
        maxOffset = std::max(maxOffset, glm::length(cam->transform().localPosition() - rest));
        // The shake may move the camera in x and y but not along z.
        EXPECT_EQ(cam->transform().localPosition().z, rest.z);
        if (!rig->shake && ended < 0) ended = clock().time - begin;
    }
    // Had the second call restarted the shake at 0.1 s, it would end near 0.3 s, outside the
    // tolerance.
    EXPECT_NEAR(ended, 0.2, 0.05) << "one shake of 0.2 s, not two";
    EXPECT_GT(maxOffset, 0.0f);
    EXPECT_LE(maxOffset, rig->shakeAmount + 1e-4f);
    EXPECT_EQ(cam->transform().localPosition(), rest);
    rig->Shake();  // after it ended a new one starts
    EXPECT_TRUE(rig->shake);
}

TEST_F(CameraRigTest, ShakeWaitsWhileTheClockStands) {
    const Vec3 rest = cam->transform().localPosition();
    Time::SetTimeScale(0);
    rig->Shake();
    Step(60);
    EXPECT_TRUE(rig->shake) << "no game time has passed";
    Time::SetTimeScale(1);
    // Twenty frames of a sixtieth are about 0.33 s, enough for the whole 0.2 s shake.
    Step(20);
    EXPECT_FALSE(rig->shake);
    EXPECT_EQ(cam->transform().localPosition(), rest);
}

TEST_F(CameraRigTest, ShakeCutByDeactivationGivesThePlaceBack) {
    const Vec3 rest = cam->transform().localPosition();
    rig->Shake();
    // Three frames are about 0.05 s, so the shake is cut while it is still running.
    Step(3);
    cam->SetActive(false);
    cam->SetActive(true);
    EXPECT_EQ(cam->transform().localPosition(), rest);
    // The flag has to be cleared along with the place. Shake joins a running shake, so a flag left
    // set would keep later calls from starting one.
    EXPECT_FALSE(rig->shake);
    rig->Shake();
    EXPECT_TRUE(rig->shake);
}

TEST_F(CameraRigTest, ZoomGoesInHoldsAndComesBackOnTheGameClock) {
    rig->SetZoom();
    EXPECT_TRUE(rig->zoom);
    Advance(0.25);
    EXPECT_NEAR(glm::distance(cam->transform().position(), Vec3(0, 6, -6)), 0, 1e-4f) << "in after 0.2 s";
    // Moved before the way back is over. The camera must end at (2, 2, 0) + (0, 8, -12) = (2, 10,
    // -12), not at the framing it left.
    target->transform().SetPosition({2, 2, 0});  // the goal is read anew
    Advance(0.5);
    EXPECT_NEAR(glm::distance(cam->transform().position(), Vec3(2, 10, -12)), 0, 1e-4f);
    EXPECT_FALSE(rig->zoom);
    EXPECT_FALSE(rig->cameraZoomCo.IsRunning());
}

TEST_F(CameraRigTest, StopZoomoutJumpsToThePlayFramingOnce) {
    rig->ReadyPlay({0, 30, -40});
    EXPECT_EQ(cam->transform().position(), Vec3(0, 30, -40));
    EXPECT_FALSE(rig->startPlay);
    int finished = 0;
    rig->StartPlay([&] { ++finished; });
    // StartPlay calls back before it returns, yet zoomOut is set: the callback does not mean that
    // the camera has arrived.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(rig->zoomOut);
    EXPECT_TRUE(rig->StopZoomout());
    EXPECT_TRUE(rig->startPlay);
    EXPECT_EQ(cam->transform().position(), Vec3(0, 10, -12));
    // The first stop has already ended the zoom-out, so the second finds nothing to stop and says
    // so by returning false.
    EXPECT_FALSE(rig->StopZoomout());
}

TEST_F(CameraRigTest, ZoomOutRoutineReachesThePlayFramingThenCallsBack) {
    rig->ReadyPlay({0, 30, -40});
    int finished = 0;
    rig->StartPlay([] {});
    // Only this callback is counted. It must wait for the camera to arrive: not yet after 0.25 s,
    // but done by 0.65 s.
    rig->StartZoomOut([&] { ++finished; });
    Advance(0.25);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(rig->zoomOut);
    Advance(0.4);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(rig->zoomOut);
    EXPECT_TRUE(rig->startPlay);
    EXPECT_NEAR(glm::distance(cam->transform().position(), Vec3(0, 10, -12)), 0, 1e-4f);
}

TEST_F(CameraRigTest, FramingMoveBringsTheTargetToTheViewportPoint) {
    rig->MoveTarget({0.5f, 0.3f});
    EXPECT_EQ(rig->moveState, 1);
    Advance(1.2);
    EXPECT_EQ(rig->moveState, 0);
    const Vec3 p = rig->GetCamera()->WorldToViewportPoint(target->transform().position());
    EXPECT_NEAR(p.x, 0.5f, 0.02f);
    EXPECT_NEAR(p.y, 0.3f, 0.02f);
    const Vec3 c = cam->transform().position();
    // initPos is the camera's place corrected by how far the target stands from the middle of the
    // view, scaled by range. With the target at 0.5 across, x stays as it is; at 0.3 up, y becomes
    // c.y + 0.2 * range.y.
    EXPECT_NEAR(rig->initPos.x, c.x - (p.x - 0.5f) * rig->range.x, 1e-4f);
    EXPECT_NEAR(rig->initPos.y, c.y - (p.y - 0.5f) * rig->range.y, 1e-4f);
}

}  // namespace
}  // namespace sk::game
