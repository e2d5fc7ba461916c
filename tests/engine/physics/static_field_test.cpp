#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/physics/static_field.h"

namespace sk::test {
namespace {
using physics_detail::RayEnter;
using physics_detail::StaticField;
using physics_detail::Volume;

Volume Box(const Vec3& pos, const Vec3& half, const Quat& rot = Quat(1, 0, 0, 0)) {
    Volume v;
    v.shape = Collider::Shape::Box;
    v.pos = pos;
    v.rot = rot;
    v.halfBox = half;
    return v;
}

Volume Round(Collider::Shape shape, const Vec3& pos, float radius, float halfSegment = 0) {
    Volume v;
    v.shape = shape;
    v.pos = pos;
    v.radius = radius;
    v.halfSegment = halfSegment;
    return v;
}

// What the tree's ray answers: the nearest entry among all the volumes.
bool Nearest(const std::vector<Volume>& vs, const Vec3& o, const Vec3& d, float maxT, float& t, Vec3& n, int& which) {
    float best = maxT;
    which = -1;
    for (size_t i = 0; i < vs.size(); ++i) {
        float ti;
        Vec3 ni;
        if (RayEnter(vs[i], o, d, best, ti, ni)) {
            best = ti;
            n = ni;
            which = static_cast<int>(i);
        }
    }
    t = best;
    return which >= 0;
}

// Every answer the grid gives is the one the real ray gives, over a stage of floor tiles meeting
// at a seam, a raised block, a turned block, a ramp, a ball and a post; and over the plain
// middle of the floor it does give one.
TEST(StaticFieldTest, AnswersOnlyWhatTheRayWouldAndAnswersTheFlatFloor) {
    const std::vector<Volume> vs = {
        Box(Vec3(-10, -0.5f, 0), Vec3(10, 0.5f, 20)),                                   // floor, left tile
        Box(Vec3(10, -0.5f, 0), Vec3(10, 0.5f, 20)),                                    // floor, right tile
        Box(Vec3(3, 1, 4), Vec3(1.5f, 1, 1.5f)),                                         // block
        Box(Vec3(-5, 0.75f, -6), Vec3(2, 0.75f, 1), Math::AngleAxis(30, Math::Up)),      // turned block
        Box(Vec3(-6, 0.5f, 8), Vec3(2, 0.2f, 3), Math::AngleAxis(20, Math::Right)),      // ramp
        Round(Collider::Shape::Sphere, Vec3(6, 1.5f, -5), 1),                            // ball
        Round(Collider::Shape::Capsule, Vec3(8, 2, 8), 0.4f, 1.5f),                      // post
    };
    std::vector<StaticField::Item> items;
    // Stand-ins for the colliders, never followed: the volume's number.
    auto named = [](size_t i) { return reinterpret_cast<Collider*>(static_cast<uintptr_t>(i + 1)); };
    for (size_t i = 0; i < vs.size(); ++i) items.push_back({vs[i], named(i)});
    StaticField field;
    field.Build(items);
    ASSERT_GT(field.cellCount(), 0);

    const Vec3 dirs[] = {Vec3(0, -1, 0), glm::normalize(Vec3(0.35f, -1, 0.55f)), glm::normalize(Vec3(-0.8f, -0.4f, 0.1f))};
    const float heights[] = {0.05f, 0.5f, 1.6f, 3, 9};
    const float reaches[] = {1.5f, 100};
    int asked = 0, answered = 0, flatAsked = 0, flatAnswered = 0;
    for (const Vec3& d : dirs)
        for (float y : heights)
            for (float reach : reaches)
                for (float x = -22; x <= 22; x += 0.83f)
                    for (float z = -22; z <= 22; z += 0.71f) {
                        const Vec3 o(x, y, z);
                        float t = 0, want = 0;
                        Vec3 n(0), wantN(0);
                        Collider* hit = nullptr;
                        int which = -1;
                        const StaticField::Answer a = field.Cast(o, d, reach, t, n, hit);
                        const bool real = Nearest(vs, o, d, reach, want, wantN, which);
                        ++asked;
                        // Straight down onto open floor, clear of everything else.
                        const bool flat = d.y == -1 && std::abs(x) < 18 && std::abs(z) < 18 && std::abs(x) > 0.5f &&
                                          glm::distance(Vec3(x, 0, z), Vec3(3, 0, 4)) > 3 &&
                                          glm::distance(Vec3(x, 0, z), Vec3(-5, 0, -6)) > 3.5f &&
                                          glm::distance(Vec3(x, 0, z), Vec3(-6, 0, 8)) > 4.5f &&
                                          glm::distance(Vec3(x, 0, z), Vec3(6, 0, -5)) > 2 &&
                                          glm::distance(Vec3(x, 0, z), Vec3(8, 0, 8)) > 1.5f;
                        flatAsked += flat;
                        if (a == StaticField::Answer::Unknown) continue;
                        ++answered;
                        flatAnswered += flat;
                        SCOPED_TRACE(testing::Message() << "from " << x << "," << y << "," << z << " dir " << d.x << ","
                                                        << d.y << "," << d.z << " reach " << reach);
                        ASSERT_EQ(a == StaticField::Answer::Hit, real);
                        if (!real) continue;
                        EXPECT_NEAR(t, want, 1e-3f);
                        EXPECT_NEAR(glm::distance(n, wantN), 0, 1e-3f);
                        // A hit on the seam may name either tile: the point is the same.
                        if (which > 1) {
                            EXPECT_EQ(hit, named(static_cast<size_t>(which)));
                        }
                    }
    EXPECT_EQ(flatAnswered, flatAsked);
    EXPECT_GT(answered, asked / 3);
}

// Nothing to stand on: every downward ray misses, and a ray that is not downward is left to the
// real cast.
TEST(StaticFieldTest, AnEmptyGridMissesAndSidewaysRaysAreNotAnswered) {
    StaticField field;
    field.Build({});
    float t;
    Vec3 n;
    Collider* hit;
    EXPECT_EQ(field.Cast(Vec3(0, 5, 0), Vec3(0, -1, 0), 100, t, n, hit), StaticField::Answer::Miss);
    field.Build({{Box(Vec3(0), Vec3(5, 0.5f, 5)), nullptr}});
    EXPECT_EQ(field.Cast(Vec3(0, 5, 0), Vec3(1, 0, 0), 100, t, n, hit), StaticField::Answer::Unknown);
    EXPECT_EQ(field.Cast(Vec3(0, 5, 0), Vec3(0, 1, 0), 100, t, n, hit), StaticField::Answer::Unknown);
}

}  // namespace
}  // namespace sk::test
