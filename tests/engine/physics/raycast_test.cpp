/*
 * Casts rays into a small fixed scene and checks which collider answers, where, and how soon a
 * change to the scene shows. The fixture class builds the scene before every test; the tests then
 * move, switch, re-layer or add objects and cast again, sometimes after a fixed step and sometimes
 * deliberately without one. Raycast covers colliders with and without a body, while RaycastStatic
 * passes by those that have one. Where a step is left out, the point is that the change must show
 * without it.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace sk::test {
namespace {

// GoogleTest makes a new fixture object for each test, so what one test does to the scene does not
// reach the next.
class RaycastTest : public PhysicsFixture {
protected:
    void SetUp() override {
        // Must come first: the helpers below need the runtime's scene and the physics world that
        // it sets up.
        PhysicsFixture::SetUp();
        floor = Object("floor", Vec3(0, -0.5f, 0));
        floor->layer = Layers::Floor;
        // The top lies at y 0, and the floor reaches 20 out from the origin in x and z.
        Box(floor, Vec3(40, 1, 40));
        crate = Object("crate", Vec3(0, 1, 5));
        crate->layer = Layers::Structure;
        // Spans y 0 to 2 and z 4 to 6, so a ray straight down at z 5 meets it at y 2, before the
        // floor.
        Box(crate, Vec3(2));
        gate = Object("gate", Vec3(0, 1, 10));
        gate->layer = Layers::Gate;
        // A trigger, to show that rays hit triggers as well. Its near face is at z 9.9.
        Box(gate, Vec3(4, 2, 0.2f), true);
        enemy = Object("enemy", Vec3(6, 1, 0));
        enemy->layer = Layers::Enemy;
        // The one body in the basic scene; floor, crate, gate and hidden are still colliders.
        Body(enemy, true);
        auto* cap = enemy->AddComponent<CapsuleCollider>();
        cap->SetRadius(0.5f);
        // Total height with the caps, so the capsule stands from y 0 to 2 and its side faces the
        // origin at x 5.5.
        cap->SetHeight(2);
        hidden = Object("hidden", Vec3(-6, 1, 0));
        hidden->layer = Layers::IgnoreRaycast;
        Sphere(hidden, 0.5f);
    }
    GameObject *floor, *crate, *gate, *enemy, *hidden;
};

// A row with a null hit expects a miss, and its point and normal are not looked at. "Too short"
// starts 10 above the floor with a reach of 9.5; the masked gate row starts at z 7, past the
// crate, so nothing on the Structure layer lies ahead.
TEST_F(RaycastTest, HitsTheNearestColliderInTheMask) {
    const uint32_t all = LayerMask::Everything;
    const struct {
        const char* what;
        Vec3 origin, dir;
        float maxDist;
        uint32_t mask;
        const char* hit;  // null: a miss
        Vec3 point, normal;
    } cases[] = {
        {"straight down onto the floor", Vec3(2, 10, 0), Vec3(0, -1, 0), 100, all, "floor", Vec3(2, 0, 0), Vec3(0, 1, 0)},
        {"unnormalised direction", Vec3(2, 10, 0), Vec3(0, -7, 0), 100, all, "floor", Vec3(2, 0, 0), Vec3(0, 1, 0)},
        {"too short", Vec3(2, 10, 0), Vec3(0, -1, 0), 9.5f, all, nullptr, {}, {}},
        {"crate in front of the floor", Vec3(0, 10, 5), Vec3(0, -1, 0), 100, all, "crate", Vec3(0, 2, 5), Vec3(0, 1, 0)},
        {"crate masked out", Vec3(0, 10, 5), Vec3(0, -1, 0), 100, LayerMask::GetMask({"Floor"}), "floor", Vec3(0, 0, 5), Vec3(0, 1, 0)},
        {"trigger gate is hit", Vec3(0, 1, 7), Vec3(0, 0, 1), 100, all, "gate", Vec3(0, 1, 9.9f), Vec3(0, 0, -1)},
        {"through the gate when masked", Vec3(0, 1, 7), Vec3(0, 0, 1), 100, LayerMask::GetMask({"Structure"}), nullptr, {}, {}},
        {"capsule side", Vec3(0, 1, 0), Vec3(1, 0, 0), 100, LayerMask::GetMask({"Enemy"}), "enemy", Vec3(5.5f, 1, 0), Vec3(-1, 0, 0)},
        {"default mask skips Ignore Raycast", Vec3(0, 1, 0), Vec3(-1, 0, 0), 100, Physics::DefaultRaycastLayers, nullptr, {}, {}},
        {"explicit mask reaches it", Vec3(0, 1, 0), Vec3(-1, 0, 0), 100, all, "hidden", Vec3(-5.5f, 1, 0), Vec3(1, 0, 0)},
        {"a ray that starts inside a collider passes out of it", Vec3(0, 1, 5), Vec3(0, -1, 0), 100, all, "floor", Vec3(0, 0, 5), Vec3(0, 1, 0)},
        {"nothing up there", Vec3(0, 10, 0), Vec3(0, 1, 0), 100, all, nullptr, {}, {}},
        {"zero direction", Vec3(0, 10, 0), Vec3(0), 100, all, nullptr, {}, {}},
    };
    for (const auto& c : cases) {
        RaycastHit hit;
        // An impossible distance, so a hit that failed to fill it in would show up below.
        hit.distance = -1;
        const bool got = Physics::Raycast(c.origin, c.dir, c.maxDist, c.mask, hit);
        if (!c.hit) {
            EXPECT_FALSE(got) << c.what;
            // A miss must leave no collider behind, as callers may look at that instead of the
            // result.
            EXPECT_EQ(hit.collider, nullptr) << c.what;
            continue;
        }
        // Fatal checks, because the lines after them go through the collider pointer.
        ASSERT_TRUE(got) << c.what;
        ASSERT_NE(hit.collider, nullptr) << c.what;
        EXPECT_EQ(hit.collider->gameObject().name, c.hit) << c.what;
        EXPECT_NEAR(glm::distance(hit.point, c.point), 0.0f, 1e-3f) << c.what;
        EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 1e-3f) << c.what;
        // Distance is in world units whatever the direction's length: the row with direction (0,
        // -7, 0) expects 10, not 10 / 7.
        EXPECT_NEAR(hit.distance, glm::distance(c.origin, c.point), 1e-3f) << c.what;
    }
}

TEST_F(RaycastTest, SeesCollidersMoveSwitchAndChangeLayer) {
    RaycastHit hit;
    const Vec3 from(0, 10, 5), down(0, -1, 0);
    ASSERT_TRUE(Physics::Raycast(from, down, 100, LayerMask::Everything, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "crate");
    // No step follows, so switching a collider off has to show in the very next ray.
    crate->GetComponent<BoxCollider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(from, down, 100, LayerMask::Everything, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "floor");
    crate->GetComponent<BoxCollider>()->SetEnabled(true);
    crate->layer = Layers::Default;
    // The crate is back on but now on Default, so a Structure mask no longer finds it, again
    // without a step.
    EXPECT_FALSE(Physics::Raycast(from, down, 9.5f, LayerMask::GetMask({"Structure"}), hit));
    // A kinematic body moved by its transform is found where it went, after the step.
    enemy->transform().SetPosition(Vec3(0, 5, 5));
    FixedSteps();
    ASSERT_TRUE(Physics::Raycast(from, down, 100, LayerMask::Everything, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "enemy");
    // The capsule's centre is at y 5 and it reaches 1 further up, well above the crate's top at 2.
    EXPECT_NEAR(hit.point.y, 6.0f, 1e-3f);
    EXPECT_EQ(hit.collider->attachedRigidbody(), enemy->GetComponent<Rigidbody>());
}

// The flyer is dynamic but without gravity, so it stays at y 1 on the ray's line and just its
// distance changes.
TEST_F(RaycastTest, FindsCollidersOnMovingBodies) {
    const Vec3 from(20, 1, 0), ahead(0, 0, 1);
    RaycastHit hit;
    GameObject* flyer = Object("flyer", Vec3(20, 1, 8));
    flyer->layer = Layers::Player;
    Rigidbody* rb = Body(flyer, false, false);
    Sphere(flyer, 0.25f, true);
    rb->SetVelocity(Vec3(0, 0, 5));
    const uint32_t players = LayerMask::GetMask({"Player"});
    ASSERT_TRUE(Physics::Raycast(from, ahead, 100, players, hit)) << "found as soon as it is added";
    // Centre at 8 less the radius 0.25.
    EXPECT_NEAR(hit.distance, 7.75f, 1e-4f);
    FixedSteps(10);
    ASSERT_TRUE(Physics::Raycast(from, ahead, 100, players, hit));
    // Ten steps of 0.02 s at speed 5 carry it 1 further.
    EXPECT_NEAR(hit.distance, 8.75f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(from, ahead, 100, LayerMask::GetMask({"Arrow"}), hit));
    flyer->layer = Layers::Arrow;
    FixedSteps();
    EXPECT_TRUE(Physics::Raycast(from, ahead, 100, LayerMask::GetMask({"Arrow"}), hit));
    // A kinematic body let go is still found, now among the moving ones.
    enemy->GetComponent<Rigidbody>()->SetKinematic(false);
    enemy->GetComponent<Rigidbody>()->SetUseGravity(false);
    // No step runs between the release and this ray, so the change of kind alone must not lose the
    // collider.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 1, 0), Vec3(1, 0, 0), 100, LayerMask::GetMask({"Enemy"}), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "enemy");
}

TEST_F(RaycastTest, SeesALayerChangeOnAMovingBodyBeforeTheNextStep) {
    // Alone, and among a crowd of other moving bodies off the ray's path.
    for (int crowd : {0, 400}) {
        SCOPED_TRACE("crowd of " + std::to_string(crowd));
        std::vector<GameObject*> made;
        // The crowd fills a grid from x -20 to -39 and z 0 to 19, one unit apart, so spheres of
        // radius 0.25 do not touch one another and the ray at x 20 passes none of them.
        for (int i = 0; i < crowd; ++i) {
            GameObject* o = Object("other", Vec3(-20 - float(i % 20), 1, float(i / 20)));
            o->layer = Layers::Player;
            Body(o, false, false);
            Sphere(o, 0.25f, true);
            made.push_back(o);
        }
        const Vec3 from(20, 1, 0), ahead(0, 0, 1);
        GameObject* flyer = Object("flyer", Vec3(20, 1, 8));
        flyer->layer = Layers::Player;
        Body(flyer, false, false);
        Sphere(flyer, 0.25f, true);
        // Has no body of its own, so its collider belongs to the flyer's body. It sits at z 10,
        // behind the flyer on the same ray.
        GameObject* wing = Object("wing", Vec3(0, 0, 2), &flyer->transform());
        wing->layer = Layers::Player;
        Sphere(wing, 0.25f, true);
        made.push_back(flyer);
        // Puts the world in a settled state with the old layers, so that the changes below come
        // after a finished step.
        FixedSteps();
        const struct {
            const char* what;
            GameObject* moved;
            int layer;
            const char* mask;
        } cases[] = {
            {"the body's own collider", flyer, Layers::Arrow, "Arrow"},
            {"a collider on a child of the body", wing, Layers::Pad, "Pad"},
        };
        // Order matters little to the result: by the second row the flyer is on Arrow, which the
        // Pad mask leaves out, so it cannot stand in front of the wing.
        for (const auto& c : cases) {
            RaycastHit hit;
            const uint32_t mask = LayerMask::GetMask({c.mask});
            // A miss first: an answer kept from before the change must not hide the collider.
            EXPECT_FALSE(Physics::Raycast(from, ahead, 100, mask, hit)) << c.what;
            c.moved->layer = c.layer;
            // No step since the layer changed; the new layer must be honoured straight away.
            ASSERT_TRUE(Physics::Raycast(from, ahead, 100, mask, hit)) << c.what;
            // Compared by address, which tells the wing from the flyer that carries it.
            EXPECT_EQ(&hit.collider->gameObject(), c.moved) << c.what;
        }
        // The next round builds another flyer on the same spot, so this one has to be gone first.
        for (GameObject* o : made) scene().DestroyImmediate(o);
        FixedSteps();
    }
}

// The still colliders' own tree answers as Raycast does for colliders on no body, sees one that
// moved or switched at once, and passes bodies by.
TEST_F(RaycastTest, RaycastStaticSeesOnlyCollidersOnNoBody) {
    // All the downward rays start at y 10, over the crate at z 5 and later over its new place at z
    // 12, which is still above the floor.
    RaycastHit hit;
    const Vec3 from(0, 10, 5), down(0, -1, 0);
    const uint32_t all = LayerMask::Everything;
    ASSERT_TRUE(Physics::RaycastStatic(from, down, 100, all, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "crate");
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    // The enemy's body moves over the crate: Raycast meets it, RaycastStatic does not.
    enemy->transform().SetPosition(Vec3(0, 5, 5));
    FixedSteps();
    ASSERT_TRUE(Physics::Raycast(from, down, 100, all, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "enemy");
    // Same ray, same scene: the enemy's top at y 6 is nearer, yet the crate answers because the
    // enemy is on a body.
    ASSERT_TRUE(Physics::RaycastStatic(from, down, 100, all, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "crate");
    // A still collider that moves is met where it went after the step; one switched off, never.
    crate->transform().SetPosition(Vec3(0, 1, 12));
    FixedSteps();
    ASSERT_TRUE(Physics::RaycastStatic(Vec3(0, 10, 12), down, 100, all, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "crate");
    crate->GetComponent<BoxCollider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::RaycastStatic(Vec3(0, 10, 12), down, 100, all, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "floor");
    // A collider that gains a body leaves the still tree.
    Body(crate, true);
    // Switched on again so that the floor's answer below comes from the new body and not from the
    // collider still being off.
    crate->GetComponent<BoxCollider>()->SetEnabled(true);
    FixedSteps();
    ASSERT_TRUE(Physics::RaycastStatic(Vec3(0, 10, 12), down, 100, all, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "floor");
}

}  // namespace
}  // namespace sk::test
