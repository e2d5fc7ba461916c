#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/joint.h"
#include "physics_fixture.h"

namespace sk::test {
namespace {

enum class Kind { Fixed, Hinge, ConeTwist };

const char* Name(Kind k) {
    switch (k) {
    case Kind::Fixed: return "fixed";
    case Kind::Hinge: return "hinge";
    case Kind::ConeTwist: return "cone-twist";
    }
    return "";
}

class JointTest : public PhysicsFixture {
protected:
    Joint* AddJoint(GameObject* o, Kind k) {
        switch (k) {
        case Kind::Fixed: return o->AddComponent<FixedJoint>();
        case Kind::Hinge: return o->AddComponent<HingeJoint>();
        case Kind::ConeTwist: return o->AddComponent<ConeTwistJoint>();
        }
        return nullptr;
    }
    // A dynamic bar one unit long along x, centred at `centre`.
    Rigidbody* Bar(const std::string& name, const Vec3& centre, float mass = 1) {
        GameObject* o = Object(name, centre);
        Rigidbody* rb = Body(o, false, true, mass);
        Box(o, Vec3(1, 0.2f, 0.2f));
        return rb;
    }
    // The bar's angle about z from lying along +x, in degrees (positive: turned up).
    static float Pitch(const Rigidbody* rb) {
        const Vec3 d = rb->rotation() * Vec3(1, 0, 0);
        return std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
    }
};

// Three bars in a row, the first held to the world at its end, each of the others to the end
// of the one before: let go level, the hinge and cone-twist chains swing down and about, the
// fixed one stands out as a beam. Over ten seconds of steps no link (pivot to pivot, and the
// last to the chain's end) may stretch or shrink by 1 %. The nested chain is a rig: each bar
// the child of the one before, their bodies made end first.
TEST_F(JointTest, ChainOfThreeKeepsItsLinkLengths) {
    const struct {
        Kind kind;
        bool nested;
    } cases[] = {{Kind::Hinge, false}, {Kind::ConeTwist, false}, {Kind::Fixed, false}, {Kind::Hinge, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Name(c.kind)) + (c.nested ? ", nested" : ""));
        scene().Clear();
        GameObject* objects[3];
        for (int i = 0; i < 3; ++i)
            objects[i] = c.nested && i > 0 ? Object("bar" + std::to_string(i), Vec3(1, 0, 0), &objects[i - 1]->transform())
                                           : Object("bar" + std::to_string(i), Vec3(0.5f + float(i), 5, 0));
        Rigidbody* bars[3];
        for (int i = 2; i >= 0; --i) {
            bars[i] = Body(objects[i]);
            Box(objects[i], Vec3(1, 0.2f, 0.2f));
        }
        for (int i = 0; i < 3; ++i) {
            Joint* j = AddJoint(objects[i], c.kind);
            j->SetAnchor(Vec3(-0.5f, 0, 0));
            if (i > 0) j->SetConnectedBody(bars[i - 1]);
            if (c.kind == Kind::Hinge) j->SetAxis(Vec3(0, 0, 1));
            if (auto* cone = dynamic_cast<ConeTwistJoint*>(j)) cone->SetLimits(100, 100, 30);
        }
        auto end = [&](int i, float side) { return bars[i]->transform().TransformPoint(Vec3(0.5f * side, 0, 0)); };
        float worst = 0, lowest = 5;
        for (int step = 0; step < 500; ++step) {
            FixedSteps();
            const Vec3 points[] = {Vec3(0, 5, 0), end(1, -1), end(2, -1), end(2, 1)};
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(glm::distance(points[k], points[k + 1]) - 1));
            lowest = std::min(lowest, points[3].y);
        }
        EXPECT_EQ(world->jointCount(), 3);
        EXPECT_LT(worst, 0.01f);
        if (c.kind == Kind::Fixed) EXPECT_GT(lowest, 4.85f) << "a fixed chain is a beam";
        else EXPECT_LT(lowest, 3.0f) << "the chain swings down";
    }
}

// A bar hanging from the world by a joint at its top end: its weight is the joint's load.
TEST_F(JointTest, BreaksUnderALoadAboveItsBreakForceAndHoldsBelowIt) {
    const struct {
        Kind kind;
        float mass;  // weight: mass × 8 N
        bool breaks;
    } cases[] = {
        {Kind::Fixed, 2, false},     {Kind::Fixed, 10, true},  {Kind::Hinge, 2, false},
        {Kind::Hinge, 10, true},     {Kind::ConeTwist, 2, false}, {Kind::ConeTwist, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Name(c.kind)) + ", mass " + std::to_string(c.mass));
        scene().Clear();
        GameObject* o = Object("weight", Vec3(0, 5, 0));
        Rigidbody* rb = Body(o, false, true, c.mass);
        Box(o, Vec3(0.2f, 1, 0.2f));
        Joint* j = AddJoint(o, c.kind);
        j->SetAnchor(Vec3(0, 0.5f, 0));
        j->SetBreakForce(50);
        FixedSteps(100);
        EXPECT_EQ(j->broken(), c.breaks);
        EXPECT_EQ(j->inWorld(), !c.breaks);
        EXPECT_EQ(world->jointCount(), c.breaks ? 0 : 1);
        if (c.breaks) {
            EXPECT_LT(rb->position().y, 0) << "it fell once it let go";
        } else {
            EXPECT_NEAR(rb->position().y, 5, 0.02f);
            EXPECT_NEAR(j->currentForce().y, c.mass * 8, c.mass * 0.8f) << "the joint carries the weight";
        }
    }
}

TEST_F(JointTest, UnbreakableByDefault) {
    GameObject* o = Object("weight", Vec3(0, 5, 0));
    Body(o, false, true, 1000);
    Box(o, Vec3(0.2f, 1, 0.2f));
    auto* j = o->AddComponent<FixedJoint>();
    j->SetAnchor(Vec3(0, 0.5f, 0));
    FixedSteps(50);
    EXPECT_TRUE(j->inWorld());
    EXPECT_FALSE(j->broken());
    EXPECT_NEAR(o->transform().position().y, 5, 0.05f);
}

// A bar held to the world at its left end, let go level: gravity turns it down (negative
// about +z). Limits on the hinge or the cone stop it where they say.
TEST_F(JointTest, LimitsStopTheTurn) {
    const struct {
        const char* what;
        Kind kind;
        bool limited;
        JointLimits limits;
        float lowestAllowed;  // degrees
    } cases[] = {
        {"hinge without limits swings down", Kind::Hinge, false, {}, -180},
        {"hinge limited to 20 degrees down", Kind::Hinge, true, {-20, 0}, -20},
        {"hinge limited to turning up only", Kind::Hinge, true, {0, 40}, 0},
        {"cone-twist with a 20 degree cone", Kind::ConeTwist, true, {}, -20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene().Clear();
        Rigidbody* bar = Bar("bar", Vec3(0.5f, 5, 0));
        Joint* j = AddJoint(&bar->gameObject(), c.kind);
        j->SetAnchor(Vec3(-0.5f, 0, 0));
        if (auto* hinge = dynamic_cast<HingeJoint*>(j)) {
            hinge->SetAxis(Vec3(0, 0, 1));
            if (c.limited) hinge->SetLimits(c.limits);
        }
        if (auto* cone = dynamic_cast<ConeTwistJoint*>(j)) cone->SetLimits(20, 20, 10);
        float lowest = 0;
        for (int step = 0; step < 100; ++step) {
            FixedSteps();
            lowest = std::min(lowest, Pitch(bar));
        }
        if (c.limited) {
            EXPECT_GT(lowest, c.lowestAllowed - 3);
            EXPECT_LT(lowest, c.lowestAllowed + 3) << "it reaches its limit";
        } else {
            EXPECT_LT(lowest, -80);
        }
    }
}

// A bar hanging from a kinematic block by a hinge on the bar. Taking either side away lets the
// bar fall at once, leaves no constraint behind, and (when it can come back) it holds again.
TEST_F(JointTest, GoesWithEitherBodyAndComesBackWithIt) {
    enum Change {
        DestroyBar, DestroyBarNow, DestroyBlock, DestroyBlockNow, DestroyJoint, DeactivateBar,
        DeactivateBlock, DisableJoint, DisableBlockBody,
    };
    const struct {
        const char* what;
        Change change;
        bool comesBack;
    } cases[] = {
        {"bar destroyed", DestroyBar, false},
        {"bar destroyed at once", DestroyBarNow, false},
        {"block destroyed", DestroyBlock, false},
        {"block destroyed at once", DestroyBlockNow, false},
        {"joint destroyed", DestroyJoint, false},
        {"bar deactivated", DeactivateBar, true},
        {"block deactivated", DeactivateBlock, true},
        {"joint disabled", DisableJoint, true},
        {"block's body disabled", DisableBlockBody, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene().Clear();
        GameObject* block = Object("block", Vec3(0, 5, 0));
        Rigidbody* blockBody = Body(block, true);
        Box(block, Vec3(1));
        GameObject* bar = Object("bar", Vec3(0, 4, 0));
        Body(bar);
        Box(bar, Vec3(0.2f, 1, 0.2f));
        auto* j = bar->AddComponent<HingeJoint>();
        j->SetAnchor(Vec3(0, 0.5f, 0));
        j->SetConnectedBody(blockBody);
        FixedSteps(5);
        ASSERT_EQ(world->jointCount(), 1);
        ASSERT_NEAR(bar->transform().position().y, 4, 0.01f);

        const ObjectRef barRef(bar);
        switch (c.change) {
        case DestroyBar: scene().Destroy(bar); break;
        case DestroyBarNow: scene().DestroyImmediate(bar); break;
        case DestroyBlock: scene().Destroy(block); break;
        case DestroyBlockNow: scene().DestroyImmediate(block); break;
        case DestroyJoint: scene().Destroy(j); break;
        case DeactivateBar: bar->SetActive(false); break;
        case DeactivateBlock: block->SetActive(false); break;
        case DisableJoint: j->SetEnabled(false); break;
        case DisableBlockBody: blockBody->SetEnabled(false); break;
        }
        FixedSteps(5);
        EXPECT_EQ(world->jointCount(), 0);
        GameObject* barNow = barRef.get();
        if (barNow && barNow->activeInHierarchy()) {
            EXPECT_LT(barNow->transform().position().y, 3.99f) << "the bar falls once nothing holds it";
        }
        if (c.change == DestroyBlock || c.change == DestroyBlockNow) {
            EXPECT_EQ(j->connectedBody(), nullptr);
            EXPECT_FALSE(j->inWorld());
            FixedSteps(30);
            EXPECT_LT(bar->transform().position().y, 3) << "held to nothing, not to the world";
        }
        if (!c.comesBack) continue;
        switch (c.change) {
        case DeactivateBar: bar->SetActive(true); break;
        case DeactivateBlock: block->SetActive(true); break;
        case DisableJoint: j->SetEnabled(true); break;
        case DisableBlockBody: blockBody->SetEnabled(true); break;
        default: break;
        }
        FixedSteps(100);
        EXPECT_EQ(world->jointCount(), 1);
        EXPECT_TRUE(j->inWorld());
        EXPECT_NEAR(glm::distance(bar->transform().position(), block->transform().position()), 1, 0.02f)
            << "held again in its rest pose";
    }
}

// A body rebuilt under a holding joint (a collider added to the bar) is held again in place,
// and a new break force takes effect at once.
TEST_F(JointTest, HoldsThroughBodyRebuildsAndTakesANewBreakForce) {
    GameObject* block = Object("block", Vec3(0, 5, 0));
    Rigidbody* blockBody = Body(block, true);
    Box(block, Vec3(1));
    GameObject* bar = Object("bar", Vec3(0, 4, 0));
    Body(bar, false, true, 2);
    Box(bar, Vec3(0.2f, 1, 0.2f));
    auto* j = bar->AddComponent<FixedJoint>();
    j->SetAnchor(Vec3(0, 0.5f, 0));
    j->SetConnectedBody(blockBody);
    FixedSteps(5);
    GameObject* knob = Object("knob", Vec3(0, -0.5f, 0), &bar->transform());
    Sphere(knob, 0.15f);
    FixedSteps(20);
    EXPECT_TRUE(j->inWorld());
    EXPECT_NEAR(bar->transform().position().y, 4, 0.02f);
    j->SetBreakForce(5);  // the bar weighs 16 N
    FixedSteps(5);
    EXPECT_TRUE(j->broken());
    EXPECT_EQ(world->jointCount(), 0);
    // A new connection starts whole.
    bar->transform().SetPosition(Vec3(0, 4, 0));
    j->SetBreakForce(Joint::kUnbreakable);
    j->SetConnectedBody(blockBody);
    FixedSteps(5);
    EXPECT_FALSE(j->broken());
    EXPECT_TRUE(j->inWorld());
}

TEST_F(JointTest, WithoutARigidbodyItWarnsAndHoldsNothing) {
    GameObject* o = Object("loose", Vec3(0, 5, 0));
    Box(o, Vec3(1));
    auto* j = o->AddComponent<HingeJoint>();
    FixedSteps(3);
    EXPECT_FALSE(j->inWorld());
    EXPECT_EQ(LogCount("has no Rigidbody"), 1);
    Body(o);  // a body added later is held from then on
    FixedSteps(3);
    EXPECT_TRUE(j->inWorld());
}

// A joint made while another runtime is current holds in the world of its own scene.
TEST_F(JointTest, JoinsTheWorldOfItsOwnScene) {
    Runtime other;
    PhysicsWorld& theirs = PhysicsWorld::Install(other);
    ASSERT_EQ(PhysicsWorld::Current(), &theirs);
    GameObject* o = Object("weight", Vec3(0, 5, 0));
    Body(o);
    Box(o, Vec3(0.2f, 1, 0.2f));
    auto* j = o->AddComponent<HingeJoint>();
    j->SetAnchor(Vec3(0, 0.5f, 0));
    FixedSteps(25);
    EXPECT_EQ(world->jointCount(), 1);
    EXPECT_EQ(theirs.jointCount(), 0);
    EXPECT_NEAR(o->transform().position().y, 5, 0.01f);
}

}  // namespace
}  // namespace sk::test
