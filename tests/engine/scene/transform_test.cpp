// Transforms in the world convention: left-handed, y up, z forward; Euler = Ry * Rx * Rz.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "support/runtime_fixture.h"

namespace sk {
namespace {

using test::RuntimeFixture;

// Checks rotation and interpolation helpers, random ranges and the transform hierarchy against
// values worked out by hand or by a simple model. Vectors are compared one coordinate at a time
// within a tolerance, since rotations leave rounding errors. The two larger hierarchy tests keep
// their own list of local offsets beside the real objects and write both together. The expected
// world position is then the sum of offsets up the parent chain, which holds because those nodes
// are neither rotated nor scaled.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerConventions) {
    // Each row turns `input` by the angles in `euler`, in degrees. The rows with two angles pin
    // the order: for {90, 90, 0} pitch takes forward to down and yaw leaves it there, while yaw
    // first would give right, which pitch leaves alone.
    struct Case {
        Vec3 euler;
        Vec3 input;
        Vec3 expected;
    } cases[] = {
        {{0, 90, 0}, Math::Forward, Math::Right},    // yaw turns forward to the right
        {{90, 0, 0}, Math::Forward, -Math::Up},      // positive pitch looks down
        {{0, 0, 90}, Math::Right, Math::Up},         // roll turns right to up
        {{90, 90, 0}, Math::Forward, -Math::Up},     // z, then x, then y
        {{0, 90, 90}, Math::Right, Math::Up},        // roll applies before yaw
        {{30, 0, 0}, Math::Up, Vec3(0, std::cos(glm::radians(30.f)), std::sin(glm::radians(30.f)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Math::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(MathTest, EulerAnglesReadBackInZeroTo360) {
    const Vec3 cases[] = {{10, 20, 30}, {350, 10, 0}, {0, 270, 0}, {45, 300, 200}, {80, 0, 15}, {0, 0, 0}};
    for (const Vec3& e : cases) {
        const Vec3 back = Math::EulerAngles(Math::Euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Same rotation either way (angles may differ by representation only at the poles).
        EXPECT_LT(Math::Angle(Math::Euler(back), Math::Euler(e)), 0.1f);
    }
    // Negative angles come back a full turn higher: -10 as 350 and -90 as 270.
    ExpectNear(Math::EulerAngles(Math::Euler({-10, -90, 0})), {350, 270, 0}, 1e-2f);
}

TEST(MathTest, LookRotation) {
    const Quat q = Math::LookRotation({1, 0, 0});
    ExpectNear(q * Math::Forward, {1, 0, 0});
    ExpectNear(q * Math::Up, {0, 1, 0});
    // Facing +x is a yaw of 90, which carries right from +x to -z.
    ExpectNear(q * Math::Right, {0, 0, -1});
    const Quat down = Math::LookRotation({0, -1, 0});  // parallel to up: still a valid rotation
    ExpectNear(down * Math::Forward, {0, -1, 0});
    // A zero vector has no direction; the result must still face forward.
    ExpectNear(Math::LookRotation({0, 0, 0}) * Math::Forward, Math::Forward);
}

TEST(MathTest, Interpolation) {
    const Quat a = Math::Euler(0, 0, 0), b = Math::Euler(0, 90, 0);
    EXPECT_NEAR(Math::Angle(Math::Slerp(a, b, 0.5f), Math::Euler(0, 45, 0)), 0, 1e-2f);
    // Halfway between the two ends the normalized blend agrees with Slerp by symmetry; at other
    // fractions the angles can differ.
    EXPECT_NEAR(Math::Angle(Math::Nlerp(a, b, 0.5f), Math::Euler(0, 45, 0)), 0, 1e-2f);
    EXPECT_NEAR(Math::Angle(Math::RotateTowards(a, b, 30), Math::Euler(0, 30, 0)), 0, 1e-2f);
    // The ends are 90 degrees apart, so a limit of 200 stops at b and does not overshoot.
    EXPECT_NEAR(Math::Angle(Math::RotateTowards(a, b, 200), b), 0, 1e-2f);
    // The fraction 2 is clamped to 1, giving 10 and not 20.
    ExpectNear(Math::Lerp(Vec3(0), Vec3(10), 2.0f), Vec3(10));
    // The short way from 350 to 10 crosses zero: +20, not -340.
    EXPECT_FLOAT_EQ(Math::DeltaAngle(350, 10), 20);
}

TEST(RandomTest, RangesAndSeed) {
    Random::Seed(7);
    bool sawLo = false, sawHi = false, sawHalfOpenTop = false;
    // The rarest value looked for is 49, one of the 100 from -50 to 49. With even odds, 2000 draws
    // miss it about twice in a billion, and the fixed seed makes the outcome repeatable.
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::RangeInclusive(1, 3);
        ASSERT_TRUE(v >= 1 && v <= 3);
        sawLo |= v == 1;
        sawHi |= v == 3;
        const int h = Random::RangeHalfOpen(-50, 50);
        ASSERT_TRUE(h >= -50 && h <= 49);
        sawHalfOpenTop |= h == 49;
        const float f = Random::Range(2.0f, 3.0f);
        ASSERT_TRUE(f >= 2.0f && f <= 3.0f);
        ASSERT_LE(glm::length(Random::InsideUnitCircle()), 1.0f + 1e-6f);
    }
    EXPECT_TRUE(sawLo && sawHi && sawHalfOpenTop);
    Random::Seed(99);
    const int a = Random::RangeInclusive(0, 1000000);
    Random::Seed(99);
    EXPECT_EQ(Random::RangeInclusive(0, 1000000), a);
}

class TransformTest : public RuntimeFixture {};

TEST_F(TransformTest, WorldPoseFollowsParents) {
    GameObject* p = scene().CreateObject("p");
    GameObject* c = scene().CreateObject("c", &p->transform());
    p->transform().SetPosition({1, 2, 3});
    p->transform().SetRotation(Math::Euler(0, 90, 0));
    p->transform().SetLocalScale({2, 2, 2});
    c->transform().SetLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0), then shifted by
    // (1, 2, 3).
    ExpectNear(c->transform().position(), {3, 2, 3});
    ExpectNear(c->transform().forward(), {1, 0, 0});
    ExpectNear(c->transform().lossyScale(), {2, 2, 2});
    ExpectNear(p->transform().InverseTransformPoint(c->transform().position()), {0, 0, 1});
}

// Writes stop marking the subtree at the first node already stale: whatever mix of writes and
// reads, every node reads its true world pose, and its version moves exactly when it or a
// node above it changed.
TEST_F(TransformTest, StaleSubtreesStayCorrectAndVersionsTellWhoMoved) {
    std::vector<Transform*> chain;  // 0 → 1 → 2 → 3, and 4 a second child of 1
    for (int i = 0; i < 4; ++i)
        chain.push_back(&scene().CreateObject("n" + std::to_string(i), i ? chain.back() : nullptr)->transform());
    chain.push_back(&scene().CreateObject("n4", chain[1])->transform());
    const int parentOf[] = {-1, 0, 1, 2, 1};
    std::vector<Vec3> local(5, Vec3(0));
    auto truth = [&](int i) {
        Vec3 p(0);
        for (int k = i; k >= 0; k = parentOf[k]) p += local[k];
        return p;
    };
    // True when `written` is the node itself or one of its ancestors, the only writes that may
    // change its version.
    auto movedWith = [&](int node, int written) {
        for (int k = node; k >= 0; k = parentOf[k])
            if (k == written) return true;
        return false;
    };
    // Each step writes one node, then reads the nodes listed (others stay stale).
    const struct {
        int write;
        std::vector<int> read;
    } steps[] = {
        {3, {}}, {0, {}}, {0, {3}}, {2, {}}, {1, {0, 4}}, {3, {3}}, {1, {}}, {0, {}}, {2, {0, 1, 2, 3, 4}},
    };
    std::vector<uint64_t> seen(5);
    // Creating and parenting may already have moved the versions, so the comparison starts from
    // the present ones.
    for (int i = 0; i < 5; ++i) seen[i] = chain[i]->version();
    int n = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << n);
        // The x offset is at least 1 in every step, so each write really changes the position.
        local[step.write] += Vec3(1.0f + static_cast<float>(n), 0.5f, -static_cast<float>(step.write));
        chain[step.write]->SetLocalPosition(local[step.write]);
        for (int i = 0; i < 5; ++i) {
            // Versions are checked before any pose is read, so a stale node must report a move as
            // well. Step 1 writes node 0 while no pose of node 3 has been read since step 0 wrote
            // it, yet the version of 3 must change again.
            EXPECT_EQ(chain[i]->version() != seen[i], movedWith(i, step.write)) << "node " << i;
            seen[i] = chain[i]->version();
        }
        for (int r : step.read) ExpectNear(chain[r]->position(), truth(r));
        ++n;
    }
    for (int i = 0; i < 5; ++i) ExpectNear(chain[i]->position(), truth(i));
}

// A move above a switched-off node marks nothing below it until a pose there is read or the node
// is switched on: whatever the order of moves, reads, switches and a reparent out of the hidden
// part, every node reads its true world pose.
TEST_F(TransformTest, PosesBelowASwitchedOffNodeStayTrue) {
    // 0 → 1 → 2 → 3, and 4 a second child of 2; 1 is switched off, 3 holds a child 5.
    const int parentOf[] = {-1, 0, 1, 2, 2, 3};
    // Each parent has a lower index than its child, so it is already in the list when the child is
    // made.
    std::vector<GameObject*> o;
    for (int i = 0; i < 6; ++i)
        o.push_back(scene().CreateObject("n" + std::to_string(i), i ? &o[parentOf[i]]->transform() : nullptr));
    std::vector<Vec3> local(6, Vec3(0));
    // A copy of the parent table that can change, since one step below reparents node 3.
    std::vector<int> up(parentOf, parentOf + 6);
    auto truth = [&](int i) {
        Vec3 p(0);
        for (int k = i; k >= 0; k = up[k]) p += local[k];
        return p;
    };
    auto move = [&](int i, float x) {
        local[i] += Vec3(x, 1, -x);
        o[i]->transform().SetLocalPosition(local[i]);
    };
    o[1]->SetActive(false);
    // Node i gains (i, 1, -i). Node 5 sums 5, 3, 2, 1 and 0, so its true position is (11, 5, -11)
    // before the first step.
    for (int i = 0; i < 6; ++i) move(i, static_cast<float>(i));
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<int> read;
    } steps[] = {
        {"the top moves", [&] { move(0, 2); }, {5}},
        {"it moves again, a sibling below is read", [&] { move(0, 3); }, {4, 5}},
        {"the hidden node itself moves", [&] { move(1, 1); }, {3}},
        {"the top moves twice, nothing read", [&] { move(0, 1), move(0, 1); }, {}},
        {"a deep node moves under the stale chain", [&] { move(3, 4); }, {5, 2}},
        {"the top moves, the node is switched on", [&] { move(0, 5), o[1]->SetActive(true); }, {4, 5}},
        {"off again, the top moves", [&] { o[1]->SetActive(false), move(0, 1); }, {}},
        {"a hidden node leaves for the top keeping its pose",
         [&] {
             // The world position must be taken before `up` changes, because truth() climbs
             // through `up`. The new local offset is what remains after subtracting node 0; node 5
             // keeps its own offset and so stays in place too.
             const Vec3 world = truth(3);
             o[3]->transform().SetParent(&o[0]->transform(), true);
             up[3] = 0;
             local[3] = world - truth(0);
         },
         {3, 5}},
        {"the top moves, everything read", [&] { move(0, 2); }, {0, 1, 2, 3, 4, 5}},
    };
    // The steps build on one another: nodes left unread stay as they are for the next step, so the
    // order is part of the test.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        for (int r : step.read) {
            SCOPED_TRACE(testing::Message() << "node " << r);
            ExpectNear(o[r]->transform().position(), truth(r));
        }
    }
}

TEST_F(TransformTest, ReparentingKeepsOrDropsWorldPose) {
    GameObject* a = scene().CreateObject("a");
    GameObject* b = scene().CreateObject("b");
    GameObject* c = scene().CreateObject("c", &a->transform());
    a->transform().SetPosition({5, 0, 0});
    b->transform().SetPositionAndRotation({0, 0, 10}, Math::Euler(0, 180, 0));
    c->transform().SetLocalPosition({1, 0, 0});
    const Vec3 world = c->transform().position();
    const Quat rot = c->transform().rotation();

    c->transform().SetParent(&b->transform(), true);
    ExpectNear(c->transform().position(), world);
    EXPECT_LT(Math::Angle(c->transform().rotation(), rot), 1e-2f);

    c->transform().SetParent(nullptr, true);  // detach keeping the world pose
    ExpectNear(c->transform().position(), world);
    // Without a parent, local and world position are the same.
    ExpectNear(c->transform().localPosition(), world);

    c->transform().SetParent(&b->transform(), false);  // keep the local pose instead
    ExpectNear(c->transform().localPosition(), world);
    // The local (6, 0, 0) is turned by b's 180 degree yaw to (-6, 0, 0), then shifted by (0, 0,
    // 10).
    ExpectNear(c->transform().position(), {-6, 0, 10});
}

TEST_F(TransformTest, CyclesAreRefused) {
    GameObject* a = scene().CreateObject("a");
    GameObject* b = scene().CreateObject("b", &a->transform());
    a->transform().SetParent(&b->transform());
    // Accepting the call would make a and b each other's parent, and a walk up the chain would
    // never end.
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_TRUE(Logged("descendant"));
}

TEST_F(TransformTest, ReparentUnderInactiveParentDeactivates) {
    GameObject* off = scene().CreateObject("off");
    off->SetActive(false);
    GameObject* o = scene().CreateObject("o");
    o->transform().SetParent(&off->transform());
    EXPECT_FALSE(o->activeInHierarchy());
    o->transform().SetParent(nullptr);
    // Its own switch was never turned off; only the parent held it inactive, so leaving is enough.
    EXPECT_TRUE(o->activeInHierarchy());
}

}  // namespace
}  // namespace sk
