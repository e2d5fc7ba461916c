/*
 * Checks collider geometry, the link from a collider to its body, and how changes to transforms
 * and sizes reach the physics world. Objects come from the fixture's helpers, and the tests either
 * ask the collider directly or run fixed steps and look at poses and recorded enter events. Links
 * to bodies are expected to be right at once after a change, whereas motion and trigger events are
 * read after a step. Gravity is 8 downwards and a step lasts 0.02 s, which the expected numbers
 * below rely on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace sk::test {
namespace {

class ColliderTest : public PhysicsFixture {};

// The shapes stand far apart, and between them they cover a turned box with an offset centre, a
// scaled sphere and a capsule lying along z. Expected points are in world space.
TEST_F(ColliderTest, ClosestPointOnEachShape) {
    GameObject* boxObj = Object("box", Vec3(10, 0, 0));
    boxObj->transform().SetRotation(Math::Euler(0, 90, 0));
    BoxCollider* box = Box(boxObj, Vec3(2, 4, 6));  // rotated: 6 wide along x, 2 deep along z
    // The offset lies along the turn's axis, so the rotation leaves it alone: the world centre is
    // (10, 1, 0) and the box spans x 7 to 13, y -1 to 3, z -1 to 1.
    box->SetCenter(Vec3(0, 1, 0));
    GameObject* ballObj = Object("ball", Vec3(0, 5, 0));
    ballObj->transform().SetLocalScale(Vec3(2));
    SphereCollider* ball = Sphere(ballObj, 0.5f);  // radius 1 once scaled
    GameObject* pillObj = Object("pill", Vec3(0, 0, 20));
    auto* pill = pillObj->AddComponent<CapsuleCollider>();
    pill->SetRadius(0.5f);
    // The height includes both caps: 3 less twice the radius 0.5 leaves a core 2 long, and the
    // tips lie at z 18.5 and 21.5.
    pill->SetHeight(3);  // core segment from z 19 to 21
    pill->SetDirection(2);
    const struct {
        const Collider* c;
        Vec3 from;
        Vec3 expect;
    } cases[] = {
        {box, Vec3(10, 1, 0), Vec3(10, 1, 0)},     // inside: the point itself
        {box, Vec3(20, 1, 0), Vec3(13, 1, 0)},     // x side (the long one after the turn)
        {box, Vec3(10, 1, -5), Vec3(10, 1, -1)},
        {box, Vec3(20, 9, 5), Vec3(13, 3, 1)},     // corner
        {ball, Vec3(0, 5.5f, 0), Vec3(0, 5.5f, 0)},
        {ball, Vec3(0, 5, 4), Vec3(0, 5, 1)},
        {ball, Vec3(3, 9, 0), Vec3(0.6f, 5.8f, 0)},
        {pill, Vec3(0, 0, 20.4f), Vec3(0, 0, 20.4f)},
        {pill, Vec3(0, 3, 20), Vec3(0, 0.5f, 20)},  // side
        {pill, Vec3(0, 0, 30), Vec3(0, 0, 21.5f)},  // cap
        {pill, Vec3(3, 0, 17), Vec3(1.5f / std::sqrt(13.0f), 0, 19 - 1 / std::sqrt(13.0f))},
    };
    // Worked example for the ball: from (3, 9, 0) the offset to the centre (0, 5, 0) is (3, 4, 0),
    // 5 long, so the surface point is the centre plus (0.6, 0.8, 0). The last pill case does the
    // same from the core's end at z 19, with offset (3, 0, -2) and radius 0.5.
    for (const auto& c : cases) {
        const Vec3 got = c.c->ClosestPoint(c.from);
        EXPECT_NEAR(glm::distance(got, c.expect), 0.0f, 1e-4f)
            << c.c->gameObject().name << " from " << c.from.x << "," << c.from.y << "," << c.from.z << " got "
            << got.x << "," << got.y << "," << got.z;
    }
    // Extents are half sizes along the world axes, so the quarter turn swaps the box's x and z:
    // size (2, 4, 6) gives (3, 2, 1).
    EXPECT_NEAR(glm::distance(box->bounds().extents, Vec3(3, 2, 1)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(box->bounds().center, Vec3(10, 1, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(pill->bounds().extents, Vec3(0.5f, 0.5f, 1.5f)), 0.0f, 1e-4f);
}

TEST_F(ColliderTest, AttachesToTheNearestBodyUpTheHierarchy) {
    GameObject* root = Object("root");
    Rigidbody* outer = Body(root, true);
    GameObject* mid = Object("mid", Vec3(0, 1, 0), &root->transform());
    GameObject* leaf = Object("leaf", Vec3(0, 1, 0), &mid->transform());
    SphereCollider* c = Sphere(leaf, 0.5f);
    GameObject* loose = Object("loose", Vec3(5, 0, 0));
    SphereCollider* s = Sphere(loose, 0.5f);
    EXPECT_EQ(c->attachedRigidbody(), outer);
    EXPECT_EQ(s->attachedRigidbody(), nullptr);
    // A body added between them takes the collider over, and gives it back when it goes.
    Rigidbody* inner = Body(mid, true);
    EXPECT_EQ(c->attachedRigidbody(), inner);
    // A disabled body counts as absent, so the search goes on up to the root.
    inner->SetEnabled(false);
    EXPECT_EQ(c->attachedRigidbody(), outer);
    inner->SetEnabled(true);
    // Re-parenting moves the collider to another body, or makes it static.
    leaf->transform().SetParent(&loose->transform(), true);
    EXPECT_EQ(c->attachedRigidbody(), nullptr);
    leaf->transform().SetParent(&mid->transform(), true);
    EXPECT_EQ(c->attachedRigidbody(), inner);
    // Removing the farther body must not disturb the link to the nearer one; once that goes too,
    // none is left on the way up.
    scene().DestroyImmediate(outer);
    EXPECT_EQ(c->attachedRigidbody(), inner);
    scene().DestroyImmediate(inner);
    EXPECT_EQ(c->attachedRigidbody(), nullptr);
}

TEST_F(ColliderTest, DetachedFlightBodyKeepsItsWorldPoseAndFlies) {
    // A character with a resting flight body, as the throw uses it.
    GameObject* character = Object("character", Vec3(3, 1, -2));
    character->transform().SetRotation(Math::Euler(0, 45, 0));
    GameObject* dummy = Object("dummy", Vec3(0, 0.5f, 0.25f), &character->transform());
    Rigidbody* rb = Body(dummy, true);
    Sphere(dummy, 0.25f, true);
    dummy->SetActive(false);
    FixedSteps();
    // Launch: activate, identity world rotation, detach keeping the pose, release, push.
    dummy->SetActive(true);
    dummy->transform().SetRotation(Math::Identity());
    // Read after the turn and before the detach, since both the detach and the flight are measured
    // from here.
    const Vec3 start = dummy->transform().position();
    dummy->transform().SetParent(nullptr, true);
    EXPECT_NEAR(glm::distance(dummy->transform().position(), start), 0.0f, 1e-5f);
    rb->SetKinematic(false);
    rb->AddForce(Vec3(0, 4, 10), ForceMode::VelocityChange);
    FixedSteps();
    // Gravity acts before the move, so the first step already travels at the reduced speed: 4 - 8
    // × 0.02 = 3.84 upwards, which moves the body by 0.0768 in y and 0.2 in z.
    const Vec3 v1(0, 4 - 8 * kStep, 10);
    EXPECT_NEAR(glm::distance(dummy->transform().position(), start + v1 * kStep), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(rb->velocity(), v1), 0.0f, 1e-4f);
    // Stop: deactivate, parent back at the resting offset, kinematic.
    dummy->SetActive(false);
    dummy->transform().SetParent(&character->transform(), false);
    // Set after the parent, because a local position is read against whichever parent is in place.
    dummy->transform().SetLocalPosition(Vec3(0, 0.5f, 0.25f));
    rb->SetKinematic(true);
    // The dummy carries the one body in this scene, and while inactive it is out of the world.
    EXPECT_EQ(world->bodyCount(), 0);
    dummy->SetActive(true);
    FixedSteps();
    // The character never moved, so the resting offset leads back to the launch point, and the
    // body must have followed its transform there rather than stay where the flight ended.
    EXPECT_NEAR(glm::distance(rb->position(), start), 0.0f, 1e-4f);
}

// The floor's top is at y 0 and the probe hangs at x 3, y 0.28. With radius 0.25 its lowest point
// is 0.03 above the top; with 0.3 it is 0.02 below, which makes the overlap.
TEST_F(ColliderTest, ResizingAndScalingTakeEffect) {
    GameObject* floor = Object("floor", Vec3(0, -0.25f, 0));
    BoxCollider* box = Box(floor, Vec3(1, 0.5f, 1));
    Record(floor);
    GameObject* probe = Object("probe", Vec3(3, 0.28f, 0));
    Body(probe, true);
    SphereCollider* s = Sphere(probe, 0.25f, true);
    FixedSteps();
    EXPECT_TRUE(events.empty());
    box->SetSize(Vec3(6, 0.5f, 1));  // now reaches x = 3
    FixedSteps();
    EXPECT_TRUE(events.empty()) << "the sphere sits just above the top";
    s->SetRadius(0.3f);
    FixedSteps();
    EXPECT_EQ(events, (std::vector<std::string>{"floor<-probe"}));
    // Cleared so that the final check can tell a second enter from the first: growing back after a
    // step apart must report the contact anew.
    events.clear();
    probe->transform().SetLocalScale(Vec3(0.5f));  // radius 0.15: off the floor again
    FixedSteps();
    probe->transform().SetLocalScale(Vec3(1));
    FixedSteps();
    EXPECT_EQ(events, (std::vector<std::string>{"floor<-probe"}));
}

}  // namespace
}  // namespace sk::test
