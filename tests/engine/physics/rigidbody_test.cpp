/*
 * Checks how bodies move by building small scenes, advancing them a known number of fixed steps
 * and comparing velocity, position and rotation with values worked out by hand. Forces and
 * settings go in through Rigidbody, the physics world simulates them, and the results are read
 * back from the body and from the object's transform. The expected numbers rest on a step of 0.02
 * seconds and a gravity of 8 units/s² downward, so changing either one breaks many of them. The
 * tests at the end start without a world, to show what components do before one is installed and
 * once it is.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/joint.h"
#include "physics_fixture.h"

namespace sk::test {
namespace {

class RigidbodyTest : public PhysicsFixture {};

// Compares axis by axis, so the tolerance bounds each component and not the distance between the
// vectors. The checks are non-fatal and failures point at these shared lines, so the caller's text
// is what identifies the case.
void ExpectNear(const Vec3& got, const Vec3& want, float tol, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// With f = (3, 0, -6) and mass 2, Force gives f / 2 * 0.02 = (0.03, 0, -0.06), while Impulse drops
// the step factor and gives (1.5, 0, -3). VelocityChange ignores mass too, which is why masses 2
// and 50 expect the same result.
TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirRule) {
    const Vec3 f(3, 0, -6);
    const struct {
        ForceMode mode;
        float mass;
        Vec3 dv;  // velocity after one step, from rest, no gravity
    } cases[] = {
        {ForceMode::Force, 2, f / 2.0f * kStep},
        {ForceMode::Force, 0.5f, f / 0.5f * kStep},
        {ForceMode::Acceleration, 4, f * kStep},
        {ForceMode::Impulse, 2, f / 2.0f},
        {ForceMode::VelocityChange, 2, f},
        {ForceMode::VelocityChange, 50, f},
    };
    for (const auto& c : cases) {
        GameObject* o = Object("body");
        // The two flags are kinematic and use of gravity, in that order. Both are off here, so the
        // added force is the only thing that changes the velocity.
        Rigidbody* rb = Body(o, false, false, c.mass);
        Sphere(o, 0.5f);
        rb->AddForce(f, c.mode);
        FixedSteps();
        const std::string what = "mode " + std::to_string(int(c.mode)) + " mass " + std::to_string(c.mass);
        ExpectNear(rb->velocity(), c.dv, 1e-4f, what);
        // The body moved by its velocity over the step and wrote its transform.
        ExpectNear(o->transform().position(), c.dv * kStep, 1e-4f, what);
        // A continuous force acts for one step only.
        FixedSteps();
        ExpectNear(rb->velocity(), c.dv, 1e-4f, what + " (second step)");
        // Every case starts at the origin with a solid sphere, so a body left behind would overlap
        // the next one and the contact would push both.
        scene().DestroyImmediate(o);
    }
}

TEST_F(RigidbodyTest, GravityAcceleratesOnlyBodiesThatUseIt) {
    GameObject* falling = Object("falling", Vec3(0, 10, 0));
    // The spheres in this test are triggers, so no contact can disturb the fall.
    Rigidbody* a = Body(falling, false, true);
    Sphere(falling, 0.5f, true);
    GameObject* floating = Object("floating", Vec3(5, 10, 0));
    Rigidbody* b = Body(floating, false, false);
    Sphere(floating, 0.5f, true);
    // Pins the value the sums below depend on: 50 steps * 0.02 s * 8 = a speed of 8 downward.
    EXPECT_EQ(Physics::gravity(), Vec3(0, -8, 0));
    FixedSteps(50);  // one second
    EXPECT_NEAR(a->velocity().y, -8.0f, 1e-3f);
    // The formula gives y = 6. Each step moves the body by its already updated velocity, so the
    // real drop is 8 * 0.02² * (1 + ... + 50) = 4.08, and the tolerance of 0.1 has to cover that
    // extra 0.08.
    EXPECT_NEAR(falling->transform().position().y, 10.0f - 0.5f * 8.0f * 1.0f, 0.1f);
    EXPECT_EQ(b->velocity(), Vec3(0));
    EXPECT_EQ(floating->transform().position(), Vec3(5, 10, 0));
}

TEST_F(RigidbodyTest, TimeScaleScalesTheFixedStepRate) {
    GameObject* o = Object("body", Vec3(0, 10, 0));
    Rigidbody* rb = Body(o);
    Sphere(o, 0.5f, true);
    clock().timeScale = 0.5f;
    // Each frame adds only 0.01 s of scaled time, so a fixed step is due every second frame: 25
    // steps * 0.16 = 4 units/s. The length of a fixed step stays the same; fewer of them run.
    Step(50, kStep);  // one second of real time, half a second of scaled time
    EXPECT_NEAR(rb->velocity().y, -4.0f, 1e-3f);
}

TEST_F(RigidbodyTest, TorqueSpinsByTheInertiaOfTheCollider) {
    GameObject* o = Object("ball");
    Rigidbody* rb = Body(o, false, false, 2);
    // Without drag the speeds below follow from torque and inertia alone.
    rb->SetAngularDrag(0);
    Sphere(o, 0.5f);
    // A solid sphere: I = 2/5 m r² = 0.2.
    rb->AddTorque(Vec3(0, 1, 0), ForceMode::Force);
    FixedSteps();
    // Torque 1 over inertia 0.2 is 5 rad/s², so one step of 0.02 s gives 0.1 rad/s.
    EXPECT_NEAR(rb->angularVelocity().y, 1.0f / 0.2f * kStep, 1e-4f);
    // This and the impulse below are read back with no step in between: both modes must change the
    // angular velocity at once. The impulse gives 0.2 / 0.2 = 1 rad/s.
    rb->AddTorque(Vec3(0.5f, 0, 0), ForceMode::VelocityChange);
    EXPECT_NEAR(rb->angularVelocity().x, 0.5f, 1e-5f);
    rb->AddTorque(Vec3(0, 0, 0.2f), ForceMode::Impulse);
    EXPECT_NEAR(rb->angularVelocity().z, 1.0f, 1e-4f);
    const Quat before = o->transform().rotation();
    FixedSteps(5);
    // The combined speed is about 1.12 rad/s, so five steps turn the ball by roughly 0.11 rad, or
    // 6.4 degrees, well over the bound. This proves that the spin reaches the transform.
    EXPECT_GT(Math::Angle(before, o->transform().rotation()), 1.0f);
}

// The limit applies to the length of the angular velocity, not to each axis: a push along (30, 0,
// 40) must end at a total speed of 2.
TEST_F(RigidbodyTest, MaxAngularVelocityClamps) {
    const struct {
        float max;
        Vec3 push;
        ForceMode mode;
    } cases[] = {
        {7, Vec3(0, 50, 0), ForceMode::VelocityChange},
        {7, Vec3(0, 0, 500), ForceMode::Force},
        {2, Vec3(30, 0, 40), ForceMode::Impulse},
        {20, Vec3(3, 4, 0), ForceMode::VelocityChange},  // under the limit: untouched
    };
    for (const auto& c : cases) {
        GameObject* o = Object("spinner");
        Rigidbody* rb = Body(o, false, false);
        rb->SetAngularDrag(0);
        rb->SetMaxAngularVelocity(c.max);
        Sphere(o, 0.5f);
        rb->AddTorque(c.push, c.mode);
        FixedSteps();
        const float speed = glm::length(rb->angularVelocity());
        // Only for VelocityChange is the push itself a speed, so only there can its length be
        // compared with the limit. (3, 4, 0) has length 5, under 20, and must come through whole.
        // The other cases push far enough to end exactly at the limit.
        if (c.mode == ForceMode::VelocityChange && glm::length(c.push) < c.max)
            EXPECT_NEAR(speed, glm::length(c.push), 1e-4f);
        else
            EXPECT_NEAR(speed, c.max, 1e-3f) << "max " << c.max;
        scene().DestroyImmediate(o);
    }
    // The default limit can be read from a body that belongs to no object.
    EXPECT_EQ(Rigidbody().maxAngularVelocity(), 7.0f);
}

// Covers changes that alter a body's mass, shape or gravity while it moves. None of them may reset
// or rescale the linear or angular velocity.
TEST_F(RigidbodyTest, ChangesMidFlightKeepTheVelocity) {
    enum Change { GravityOff, ExtraColliderOff, ExtraColliderOn, SolidColliderAdded, Heavier };
    for (Change change : {GravityOff, ExtraColliderOff, ExtraColliderOn, SolidColliderAdded, Heavier}) {
        GameObject* o = Object("flyer", Vec3(0, 50, 0));
        Rigidbody* rb = Body(o);
        rb->SetAngularDrag(0);
        Sphere(o, 0.25f, true);
        // Parented to the flyer and without a body of its own, so its colliders count towards the
        // flyer's body.
        GameObject* extra = Object("extra", Vec3(0, 0, 0.5f), &o->transform());
        SphereCollider* extraSphere = Sphere(extra, 0.1f, true);
        // Has to be off before the flight starts, or enabling it later would change nothing.
        if (change == ExtraColliderOn) extraSphere->SetEnabled(false);
        rb->AddForce(Vec3(0, 4, 10), ForceMode::VelocityChange);
        rb->AddTorque(Vec3(1, 0, 0), ForceMode::VelocityChange);
        FixedSteps(5);
        const Vec3 v = rb->velocity(), w = rb->angularVelocity();
        // Guards against an empty test: two zero velocities would also compare as equal. The
        // launch speed is about 10.8, and after five steps of gravity it is still about 10.5.
        ASSERT_GT(glm::length(v), 5.0f);
        switch (change) {
        case GravityOff: rb->SetUseGravity(false); break;
        case ExtraColliderOff: extraSphere->SetEnabled(false); break;
        case ExtraColliderOn: extraSphere->SetEnabled(true); break;
        case SolidColliderAdded: Box(extra, Vec3(0.2f)); break;
        case Heavier: rb->SetMass(5); break;
        }
        // No step runs between the change and this check, so any difference comes from the change
        // itself.
        EXPECT_NEAR(glm::distance(rb->velocity(), v), 0.0f, 1e-5f) << "change " << change;
        EXPECT_NEAR(glm::distance(rb->angularVelocity(), w), 0.0f, 1e-5f) << "change " << change;
        scene().DestroyImmediate(o);
    }
}

TEST_F(RigidbodyTest, KinematicSwitchStopsAndReleases) {
    GameObject* o = Object("body", Vec3(0, 10, 0));
    Rigidbody* rb = Body(o);
    Sphere(o, 0.25f, true);
    FixedSteps(10);
    ASSERT_LT(rb->velocity().y, 0);
    const Vec3 stopAt = o->transform().position();
    rb->SetKinematic(true);
    // Ten steps of falling had built up 1.6 units/s. Turning kinematic must clear it at once,
    // without waiting for a step.
    EXPECT_EQ(rb->velocity(), Vec3(0));
    FixedSteps(10);
    EXPECT_EQ(o->transform().position(), stopAt);
    // Off again: from rest under gravity.
    rb->SetKinematic(false);
    FixedSteps();
    // One step from rest gives 0.16 units/s. Had the old fall speed been kept, this would read
    // 1.76.
    EXPECT_NEAR(rb->velocity().y, -8.0f * kStep, 1e-4f);
    // A velocity set while kinematic is where the release starts from.
    rb->SetKinematic(true);
    rb->SetVelocity(Vec3(10, 4, 0));
    FixedSteps();
    EXPECT_EQ(o->transform().position().x, stopAt.x) << "kinematic bodies do not move by velocity";
    rb->SetKinematic(false);
    FixedSteps();
    // The stored (10, 4, 0) takes effect on release and then gets one step of gravity: 4 - 0.16 =
    // 3.84.
    ExpectNear(rb->velocity(), Vec3(10, 4 - 8.0f * kStep, 0), 1e-4f, "released with the set velocity");
}

TEST_F(RigidbodyTest, KinematicBodyAndItsChildCollidersFollowTheTransform) {
    GameObject* arm = Object("arm", Vec3(0, 0, 0));
    Body(arm, true);
    GameObject* hand = Object("hand", Vec3(0, 0, 2), &arm->transform());
    Sphere(hand, 0.5f, true);
    GameObject* probe = Object("probe", Vec3(4, 0, 2));
    Box(probe, Vec3(1));
    Record(probe);
    FixedSteps();
    // The hand starts 4 units away from the probe along x, so the event recorded later can only
    // come from the move.
    EXPECT_TRUE(events.empty());
    // Moving the parent carries the child collider onto the static box.
    arm->transform().SetPosition(Vec3(4, 0, 0));
    FixedSteps();
    // Exactly one event is expected, on the probe and naming the child that holds the collider,
    // not the arm that holds the body.
    EXPECT_EQ(events, (std::vector<std::string>{"probe<-hand"}));
    EXPECT_EQ(arm->transform().position(), Vec3(4, 0, 0));
}

TEST_F(RigidbodyTest, SolidBodyRestsOnAStaticFloor) {
    GameObject* floor = Object("floor", Vec3(0, -0.25f, 0));
    Box(floor, Vec3(20, 0.5f, 20));
    GameObject* crate = Object("crate", Vec3(0, 2, 0));
    Rigidbody* rb = Body(crate);
    Box(crate, Vec3(1));
    FixedSteps(150);
    // The floor's top is at y = 0 (centre -0.25, height 0.5), so a unit crate rests with its
    // centre at 0.5.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
}

// Runs the same drop under different layer settings. Where the pair is ignored, the crate must
// fall through the floor.
TEST_F(RigidbodyTest, LayerMatrixDecidesWhatSolidBodiesHit) {
    const struct {
        const char* what;
        bool ignorePlayerFloor;
        bool floorBecomesWater;  // after the crate was made, with Player-Water ignored
        bool rests;
    } cases[] = {
        {"all layers collide", false, false, true},
        {"Player ignores Floor", true, false, false},
        {"floor moved to an ignored layer", false, true, false},
    };
    for (const auto& c : cases) {
        // Both pairs are written in every case, also when the value is false, so a setting from
        // the case before cannot leak into this one.
        Physics::IgnoreLayerCollision(Layers::Player, Layers::Floor, c.ignorePlayerFloor);
        Physics::IgnoreLayerCollision(Layers::Player, Layers::Water, c.floorBecomesWater);
        GameObject* floor = Object("floor", Vec3(0, -0.25f, 0));
        floor->layer = Layers::Floor;
        Box(floor, Vec3(20, 0.5f, 20));
        GameObject* crate = Object("crate", Vec3(0, 1, 0));
        crate->layer = Layers::Player;
        Body(crate);
        Box(crate, Vec3(1));
        // One step runs with the floor on its first layer, so the later change has to reach a
        // collider that is already being simulated.
        FixedSteps();
        if (c.floorBecomesWater) floor->layer = Layers::Water;
        FixedSteps(100);
        if (c.rests)
            EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f) << c.what;
        else
            EXPECT_LT(crate->transform().position().y, -1.0f) << c.what;
        scene().DestroyImmediate(floor);
        scene().DestroyImmediate(crate);
    }
}

TEST_F(RigidbodyTest, IgnoringAndRestoringALayerPairKeepsEveryFloorSolid) {
    // Several static solids: each must get its filter back, not all but one.
    std::vector<GameObject*> balls;
    for (int i = 0; i < 4; ++i) {
        // The tiles are 4 wide and 5 apart, so each ball has only its own tile to land on and one
        // tile that lost its filter cannot be hidden by a neighbour.
        GameObject* floor = Object("floor" + std::to_string(i), Vec3(float(i) * 5, -0.25f, 0));
        floor->layer = Layers::Floor;
        Box(floor, Vec3(4, 0.5f, 4));
        GameObject* ball = Object("ball" + std::to_string(i), Vec3(float(i) * 5, 1, 0));
        ball->layer = Layers::Player;
        Body(ball);
        Sphere(ball, 0.5f);
        balls.push_back(ball);
    }
    const struct {
        const char* what;
        int toggles;  // ignore, then restore, this many times
    } cases[] = {{"once", 1}, {"twice", 2}};
    // The scene is kept between the cases: the first toggles while the balls are in the air, the
    // second while they already lie on their tiles.
    for (const auto& c : cases) {
        for (int k = 0; k < c.toggles; ++k) {
            Physics::IgnoreLayerCollision(Layers::Player, Layers::Floor, true);
            Physics::IgnoreLayerCollision(Layers::Player, Layers::Floor, false);
        }
        FixedSteps(100);
        for (GameObject* ball : balls)
            EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f) << c.what << ": " << ball->name;
    }
}

// Each step divides by 1 + drag * 0.02. Drag 5 gives 1 / 1.1 per step, so after ten steps a speed
// of 4 is about 1.54. Drag 80 shows why it is a division: multiplying by 1 - 1.6 would reverse the
// motion, while dividing by 2.6 only slows it.
TEST_F(RigidbodyTest, DragDividesTheVelocityByOnePlusDragTimesTheStep) {
    const struct {
        float drag;
        bool solid;  // a solid collider (simulated by the dynamics world) or a trigger
    } cases[] = {
        {0, true}, {0.5f, true}, {1, true}, {5, true}, {80, true},
        {0, false}, {1, false}, {5, false}, {80, false},
    };
    for (const auto& c : cases) {
        GameObject* o = Object("body");
        Rigidbody* rb = Body(o, false, false);
        rb->SetDrag(c.drag);
        rb->SetAngularDrag(c.drag);
        Sphere(o, 0.5f, !c.solid);
        EXPECT_EQ(rb->drag(), c.drag);
        EXPECT_EQ(rb->angularDrag(), c.drag);
        rb->SetVelocity(Vec3(0, 0, 4));
        rb->SetAngularVelocity(Vec3(0, 2, 0));
        const int steps = 10;
        FixedSteps(steps);
        const float keep = std::pow(1.0f / (1.0f + c.drag * kStep), float(steps));
        const std::string what = "drag " + std::to_string(c.drag) + (c.solid ? " solid" : " trigger");
        // The tolerance scales with the expected speed, because at drag 80 only about 0.0003 is
        // left and a fixed bound such as 1e-3 would accept zero. The small constant leaves room
        // for rounding.
        EXPECT_NEAR(rb->velocity().z, 4 * keep, 4 * keep * 1e-3f + 1e-6f) << what;
        EXPECT_NEAR(rb->angularVelocity().y, 2 * keep, 2 * keep * 1e-3f + 1e-6f) << what;
        EXPECT_GT(o->transform().position().z, 0.0f) << what << ": still moving";
        scene().DestroyImmediate(o);
    }
    // Negative drag is stored as zero; otherwise the division would speed the body up.
    Rigidbody rb;
    rb.SetDrag(-3);
    EXPECT_EQ(rb.drag(), 0.0f);
    rb.SetAngularDrag(-1);
    EXPECT_EQ(rb.angularDrag(), 0.0f);
}

// The root has a body but no collider of its own. Its solid shape comes from the leg, so the leg's
// offset decides how high the root stands: 1 + 0.5 = 1.5.
TEST_F(RigidbodyTest, ChildCollidersShapeTheBody) {
    GameObject* floor = Object("floor", Vec3(0, -0.25f, 0));
    Box(floor, Vec3(20, 0.5f, 20));
    GameObject* root = Object("root", Vec3(0, 3, 0));
    Body(root);
    GameObject* leg = Object("leg", Vec3(0, -1, 0), &root->transform());
    Box(leg, Vec3(1));
    GameObject* sensor = Object("sensor", Vec3(0, 1, 0), &root->transform());
    Sphere(sensor, 0.3f, true);  // a trigger: no part in the contact
    FixedSteps(100);
    EXPECT_NEAR(root->transform().position().y, 1.5f, 0.05f) << "stands on its leg";
    EXPECT_NEAR(leg->transform().position().y, 0.5f, 0.05f);
    // A shorter leg lets it down.
    leg->transform().SetLocalPosition(Vec3(0, -0.5f, 0));
    FixedSteps(100);
    EXPECT_NEAR(root->transform().position().y, 1.0f, 0.05f);
    EXPECT_NEAR(leg->transform().position().y, 0.5f, 0.05f);
}

TEST_F(RigidbodyTest, FastSolidBodyDoesNotPassThroughAThinWall) {
    GameObject* wall = Object("wall", Vec3(0, 0, 5));
    Box(wall, Vec3(10, 10, 0.1f));
    GameObject* ball = Object("ball", Vec3(0, 0, 0));
    Rigidbody* rb = Body(ball, false, false);
    Sphere(ball, 0.1f);
    // The wall fills z from 4.95 to 5.05, while the step positions would be 2, 4, 6. Testing only
    // those positions would never find an overlap, so the path between them has to be checked.
    rb->SetVelocity(Vec3(0, 0, 100));  // 2 units per step
    FixedSteps(10);
    EXPECT_LT(ball->transform().position().z, 5.0f);
}

TEST_F(RigidbodyTest, SettingTheTransformOfADynamicBodyMovesIt) {
    GameObject* o = Object("body", Vec3(0, 0, 0));
    Rigidbody* rb = Body(o, false, false);
    Sphere(o, 0.5f, true);
    rb->SetVelocity(Vec3(1, 0, 0));
    FixedSteps();
    o->transform().SetPosition(Vec3(0, 5, 0));
    FixedSteps();
    EXPECT_NEAR(o->transform().position().y, 5.0f, 1e-5f);
    // The write put x back to 0 and the kept velocity then added one step, 0.02. Had the write
    // been ignored, x would be 0.04.
    EXPECT_NEAR(o->transform().position().x, kStep, 1e-5f);
    EXPECT_NEAR(rb->position().y, 5.0f, 1e-5f);
}

TEST_F(RigidbodyTest, DisabledBodyKeepsItsSettingsAndVelocity) {
    GameObject* o = Object("body");
    Rigidbody* rb = Body(o, false, false, 3);
    Sphere(o, 0.5f, true);
    rb->SetVelocity(Vec3(0, 0, 2));
    FixedSteps();
    o->SetActive(false);
    // Deactivating takes both the body and its collider out of the world, so the steps that follow
    // cannot move the object.
    EXPECT_EQ(world->bodyCount(), 0);
    EXPECT_EQ(world->colliderCount(), 0);
    const Vec3 parked = o->transform().position();
    FixedSteps(5);
    EXPECT_EQ(o->transform().position(), parked);
    o->SetActive(true);
    EXPECT_EQ(rb->mass(), 3.0f);
    // Read before any step, so the velocity must be restored by the activation itself.
    EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-5f);
    FixedSteps();
    EXPECT_NEAR(o->transform().position().z, parked.z + 2 * kStep, 1e-5f);
}

// A pooled object that comes back into the world moves as a new one would: nothing of its last
// stay (the rest it came to on the floor, a shape since resized, a trigger since made solid)
// lingers in what Bullet keeps of it.
TEST_F(RigidbodyTest, ObjectBackFromThePoolMovesAsANewOne) {
    const struct {
        const char* name;
        Vec3 size;      // the box when it comes back
        bool trigger;   // the box was a trigger before it left
    } cases[] = {
        {"as it was", Vec3(1), false},
        {"resized while away", Vec3(2), false},
        {"made solid while away", Vec3(1), true},
    };
    GameObject* floor = Object("floor", Vec3(0, -0.25f, 0));
    Box(floor, Vec3(20, 0.5f, 20));
    for (const auto& k : cases) {
        GameObject* pooled = Object("pooled", Vec3(0, 2, 0));
        Body(pooled);
        BoxCollider* box = Box(pooled, Vec3(1), k.trigger);
        FixedSteps(80);  // lands (or, a trigger, falls through) and comes to rest
        // The size, trigger flag, pose and velocity are all changed while the object is out of the
        // world. Activation must build from these values and not from what was there before.
        pooled->SetActive(false);
        box->SetSize(k.size);
        box->SetTrigger(false);
        pooled->transform().SetPositionAndRotation(Vec3(5, 3, 0), Quat(1, 0, 0, 0));
        pooled->GetComponent<Rigidbody>()->SetVelocity(Vec3(0.5f, 0, 0));
        pooled->SetActive(true);

        // A twin with the same size, height and velocity, placed 10 units away along x. It shows
        // what a new object does, so the expected path needs no formula.
        GameObject* fresh = Object("fresh", Vec3(-5, 3, 0));
        Rigidbody* rb = Body(fresh);
        Box(fresh, k.size);
        rb->SetVelocity(Vec3(0.5f, 0, 0));
        // 60 steps cover the fall, the landing (after about 40 steps for the unit box) and some
        // time on the floor. Comparing at each step also catches differences that would be gone by
        // the end.
        for (int i = 0; i < 60; ++i) {
            FixedSteps();
            const Vec3 p = pooled->transform().position(), f = fresh->transform().position();
            // Takes off the 10 units between the two starting points.
            ASSERT_NEAR(p.x - 10, f.x, 1e-4f) << k.name << " step " << i;
            ASSERT_NEAR(p.y, f.y, 1e-4f) << k.name << " step " << i;
        }
        EXPECT_NEAR(pooled->transform().position().y, k.size.y / 2, 0.05f) << k.name;
        scene().DestroyImmediate(pooled);
        scene().DestroyImmediate(fresh);
    }
}

// A body on a child object (made before the parent's body, so it is listed first) falls on its
// own, not carried along by its parent's fall as well.
TEST_F(RigidbodyTest, NestedBodyFallsOnItsOwn) {
    GameObject* outer = Object("outer", Vec3(0, 50, 0));
    GameObject* inner = Object("inner", Vec3(3, 0, 0), &outer->transform());
    Body(inner);
    Sphere(inner, 0.5f);
    Body(outer);
    Sphere(outer, 0.5f);
    FixedSteps(50);  // one second: 4 units down at 8 units/s²
    EXPECT_NEAR(outer->transform().position().y, 46, 0.1f);
    // Following the parent's fall on top of its own would take the inner body down twice, to about
    // y = 42.
    EXPECT_NEAR(inner->transform().position().y, 46, 0.1f);
    EXPECT_NEAR(inner->transform().position().x, 3, 1e-3f);
}

// Starts the runtime without a physics world, so each test decides whether and when to install
// one.
class NoWorldTest : public RuntimeFixture {};

TEST_F(NoWorldTest, ComponentsWarnOnceAndDoNothing) {
    GameObject* o = scene().CreateObject("body");
    auto* rb = o->AddComponent<Rigidbody>();
    o->AddComponent<SphereCollider>();
    scene().CreateObject("other")->AddComponent<BoxCollider>();
    rb->AddForce(Vec3(1, 0, 0), ForceMode::VelocityChange);
    Step(5, 0.02f);
    EXPECT_EQ(o->transform().position(), Vec3(0));
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, LayerMask::Everything, hit));
    // Several components, a force and a raycast all find no world, yet the warning must appear
    // once in total and not once per call.
    EXPECT_EQ(LogCount("no PhysicsWorld installed"), 1);
}

TEST_F(NoWorldTest, InstallingLaterPicksUpLiveComponents) {
    GameObject* o = scene().CreateObject("body");
    o->AddComponent<Rigidbody>()->SetUseGravity(false);
    o->AddComponent<SphereCollider>();
    PhysicsWorld& w = PhysicsWorld::Install(runtime());
    // A second install must hand back the existing world; a new one would lose the components
    // already registered.
    EXPECT_EQ(&PhysicsWorld::Install(runtime()), &w);
    EXPECT_EQ(PhysicsWorld::Current(), &w);
    // The counts are read before any step, so installing must itself collect the components that
    // were created earlier.
    EXPECT_EQ(w.bodyCount(), 1);
    EXPECT_EQ(w.colliderCount(), 1);
    EXPECT_NE(o->GetComponent<SphereCollider>()->attachedRigidbody(), nullptr);
}

TEST_F(NoWorldTest, AWorldInstalledLaterHoldsTheJointsThatWereWaiting) {
    GameObject* o = scene().CreateObject("weight");
    o->transform().SetPosition(Vec3(0, 5, 0));
    o->AddComponent<Rigidbody>();
    o->AddComponent<BoxCollider>();
    // No other body is connected, so the joint holds the weight where it is. It is created before
    // the world exists and has to wait for the installation.
    auto* j = o->AddComponent<FixedJoint>();
    PhysicsWorld& w = PhysicsWorld::Install(runtime());
    Step(25, 0.02f);
    EXPECT_EQ(w.jointCount(), 1);
    EXPECT_TRUE(j->inWorld());
    // Half a second of gravity would visibly lower a free body, so staying at 5 shows that the
    // joint really holds and is not merely counted.
    EXPECT_NEAR(o->transform().position().y, 5, 0.01f);
}

}  // namespace
}  // namespace sk::test
