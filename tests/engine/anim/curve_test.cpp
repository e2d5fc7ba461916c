/*
 * Evaluates AnimationCurve at chosen times and compares the values with ones worked out by hand:
 * between keys, at infinite tangents, outside the keys under the wrap modes, and after keys are
 * added, removed or given new tangents. Keys are written as time, value, incoming slope, outgoing
 * slope. No runtime is needed, since a curve is a plain value.
 */
#include "engine/anim/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sk {
namespace {

TEST(AnimationCurve, DefaultRiseAndReadyMadeCurves) {
    struct Case {
        const char* what;
        AnimationCurve curve;
        float time;
        float want;
    };
    // Leaving and arriving at slope 1 makes the Hermite segment a straight line, so the value
    // equals the time.
    const AnimationCurve rise({{0, 0, 0, 1}, {1, 1, 1, 0}});
    const Case cases[] = {
        {"rise start", rise, 0, 0},
        {"rise middle", rise, 0.5f, 0.5f},
        {"rise quarter", rise, 0.25f, 0.25f},
        {"rise end", rise, 1, 1},
        {"linear 2..4 over 10..20", AnimationCurve::Linear(2, 10, 4, 20), 3, 15},
        {"constant", AnimationCurve::Constant(0, 1, 7), 0.3f, 7},
        // Flat ends: the ease is slower than linear in its first quarter.
        {"ease in-out quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease in-out middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"no keys", AnimationCurve(), 3, 0},
        {"one key", AnimationCurve({{2, 5, 0, 0}}), -10, 5},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.want, 1e-5f) << c.what;
}

TEST(AnimationCurve, HermiteUsesTheKeysTangents) {
    // Same end points, different tangents: the curve bends the way the tangents say.
    AnimationCurve steepStart({{0, 0, 0, 3}, {1, 1, 0, 0}});
    AnimationCurve flatStart({{0, 0, 0, 0}, {1, 1, 3, 0}});
    EXPECT_GT(steepStart.Evaluate(0.3f), 0.3f);
    EXPECT_LT(flatStart.Evaluate(0.3f), 0.3f);
    // Hand-computed: h10(0.5) * 3 + h01(0.5) * 1 = 0.375 + 0.5.
    EXPECT_NEAR(steepStart.Evaluate(0.5f), 0.875f, 1e-5f);
}

TEST(AnimationCurve, InfiniteTangentHoldsUntilTheNextKey) {
    const float inf = std::numeric_limits<float>::infinity();
    // Put into the Hermite sum, these two tangents would give infinity minus infinity, so the
    // segment has to be treated as a step. The new value starts exactly at the second key's time.
    AnimationCurve step({{0, 1, 0, inf}, {1, 2, inf, 0}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_FLOAT_EQ(step.Evaluate(1), 2);
}

TEST(AnimationCurve, WrapModesOutsideTheKeys) {
    struct Case {
        WrapMode mode;
        float time;
        float want;
    };
    // A straight rise from 0 at t=1 to 1 at t=3.
    const Case after[] = {
        {WrapMode::ClampForever, 5, 1},  {WrapMode::Clamp, 5, 1},    {WrapMode::Once, 5, 1},
        {WrapMode::Default, 5, 1},       {WrapMode::Loop, 3.5f, 0.25f}, {WrapMode::Loop, 8, 0.5f},
        {WrapMode::PingPong, 3.5f, 0.75f}, {WrapMode::PingPong, 5, 0}, {WrapMode::PingPong, 6, 0.5f},
    };
    // The keys span 2 s from t=1. Loop at 8 is 7 s in, 7 mod 2 = 1, value 0.5; PingPong at 3.5 is
    // 2.5 s in, folded to 4 - 2.5 = 1.5, value 0.75.
    for (const Case& c : after) {
        AnimationCurve curve = AnimationCurve::Linear(1, 0, 3, 1);
        curve.postWrapMode = c.mode;
        EXPECT_NEAR(curve.Evaluate(c.time), c.want, 1e-5f) << "post " << static_cast<int>(c.mode) << " t=" << c.time;
    }
    // Time 0.5 lies 0.5 s before the first key: Loop counts it back from the end, 1.5 / 2 = 0.75,
    // and PingPong mirrors it, 0.5 / 2 = 0.25.
    const Case before[] = {
        {WrapMode::ClampForever, -4, 0}, {WrapMode::Loop, 0.5f, 0.75f}, {WrapMode::PingPong, 0.5f, 0.25f},
    };
    for (const Case& c : before) {
        AnimationCurve curve = AnimationCurve::Linear(1, 0, 3, 1);
        curve.preWrapMode = c.mode;
        EXPECT_NEAR(curve.Evaluate(c.time), c.want, 1e-5f) << "pre " << static_cast<int>(c.mode) << " t=" << c.time;
    }
}

TEST(AnimationCurve, KeysStaySortedAndReplaceAtTheSameTime) {
    AnimationCurve c;
    c.AddKey(2, 20);
    c.AddKey(0, 0);
    // AddKey returns the index the key lands on. The second call at time 1 overwrites the value
    // and keeps the count at 3.
    EXPECT_EQ(c.AddKey(1, 10), 1);
    EXPECT_EQ(c.AddKey(1, 11), 1);
    ASSERT_EQ(c.length(), 3);
    EXPECT_FLOAT_EQ(c.keys()[1].value, 11);
    c.RemoveKey(5);  // out of range: ignored
    c.RemoveKey(0);
    EXPECT_FLOAT_EQ(c.firstTime(), 1);
}

TEST(AnimationCurve, GeneratedTangents) {
    AnimationCurve c;
    c.AddKey(0, 0);
    c.AddKey(1, 1);
    c.AddKey(2, 0);
    c.SetLinearTangents();
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(1.5f), 0.5f, 1e-5f);
    c.SetSmoothTangents();
    // Catmull-Rom: one-sided slope 1 at the first key, 0 at the peak.
    EXPECT_NEAR(c.Evaluate(0.5f), 0.625f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(1), 1, 1e-5f);  // still passes through the keys
}

}  // namespace
}  // namespace sk
