#include <gtest/gtest.h>

#include <memory>

#include "physics_fixture.h"

namespace sk::test {
namespace {

// Two runtimes side by side: the fixture's, and another made after it, so the other one is
// current while this test builds in the fixture's scene.
class OwnRuntimeTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        other = std::make_unique<Runtime>();
        theirs = &PhysicsWorld::Install(*other);
        ASSERT_EQ(PhysicsWorld::Current(), theirs);
    }
    void TearDown() override {
        other.reset();
        PhysicsFixture::TearDown();
    }
    std::unique_ptr<Runtime> other;
    PhysicsWorld* theirs = nullptr;
};

TEST_F(OwnRuntimeTest, BodiesAndCollidersJoinTheWorldOfTheirOwnScene) {
    GameObject* ball = Object("ball", Vec3(0, 5, 0));
    Rigidbody* rb = Body(ball);
    SphereCollider* shell = Sphere(ball, 0.5f);
    BoxCollider* floor = Box(Object("floor"), Vec3(10, 1, 10));
    struct Case { const char* what; bool on; int bodies, colliders; };
    for (const Case& c : {Case{"enabled", true, 1, 2}, Case{"disabled", false, 0, 0}, Case{"enabled again", true, 1, 2}}) {
        rb->SetEnabled(c.on);
        shell->SetEnabled(c.on);
        floor->SetEnabled(c.on);
        EXPECT_EQ(world->bodyCount(), c.bodies) << c.what;
        EXPECT_EQ(world->colliderCount(), c.colliders) << c.what;
        EXPECT_EQ(theirs->bodyCount() + theirs->colliderCount(), 0) << c.what;
    }
    EXPECT_EQ(shell->attachedRigidbody(), rb);
    // Stepping this runtime while the other is still current: the ball falls onto the floor.
    FixedSteps(100);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);
    scene().DestroyImmediate(ball);
    EXPECT_EQ(world->bodyCount(), 0);
    EXPECT_EQ(world->colliderCount(), 1);
}

TEST_F(OwnRuntimeTest, TriggerEventsReachTheirOwnSceneWhileAnotherIsCurrent) {
    GameObject* mover = Object("mover", Vec3(0, 3, 0));
    Body(mover, true);
    Sphere(mover, 0.5f, true);
    Box(Object("gate"), Vec3(2, 2, 2));
    Record(mover);
    FixedSteps();
    EXPECT_TRUE(events.empty());
    mover->transform().SetPosition(Vec3(0));
    FixedSteps();
    EXPECT_EQ(events, (std::vector<std::string>{"mover<-gate"}));
}

}  // namespace
}  // namespace sk::test
