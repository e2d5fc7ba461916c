/*
 * Builds rotations from angles, axes and directions, takes them apart again, and blends or steps
 * values towards a target. Much of it wraps glm with explicit handling of the edge cases:
 * zero-length directions, opposite vectors, cosines rounded past 1, and q and -q being the same
 * rotation. The functions keep no state.
 */
#include "engine/base/math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace sk::Math {

namespace {
float wrap360(float deg) {
    // fmod keeps the sign of its input: -450 gives -90, which the next line turns into 270.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0;  // -0.00001 would otherwise read as 359.99999
    return r;
}
}  // namespace

// The axis may have any length except zero, which cannot be normalised.
Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat Euler(const Vec3& d) {
    return AngleAxis(d.y, Up) * AngleAxis(d.x, Right) * AngleAxis(d.z, Forward);
}

Vec3 EulerAngles(const Quat& q) {
    const Vec3 fwd = q * Forward;
    const Vec3 up = q * Up;
    const Vec3 right = q * Right;
    // forward = (sin y cos x, -sin x, cos y cos x); right.y = sin z cos x; up.y = cos z cos x
    const float sx = std::clamp(-fwd.y, -1.0f, 1.0f);
    float x = glm::degrees(std::asin(sx));
    float y, z;
    // Near 90 degrees cos x approaches 0, and both atan2 calls would work on rounding noise. The
    // limit lies at about 89.7 degrees.
    if (std::abs(sx) < 0.99999f) {
        y = glm::degrees(std::atan2(fwd.x, fwd.z));
        z = glm::degrees(std::atan2(right.y, up.y));
    } else {
        // Looking straight up or down: y and z turn about the same axis; put it all in y.
        z = 0;
        // With z taken as 0, right is (cos y, 0, -sin y), whatever x is.
        y = glm::degrees(std::atan2(-right.z, right.x));
    }
    return {wrap360(x), wrap360(y), wrap360(z)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::length(forward) < Epsilon) return Identity();
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < Epsilon) {
        // forward is parallel to up: any perpendicular up will do; keep it stable.
        r = glm::cross(std::abs(f.y) < 0.9f ? Up : Forward, f);
    }
    r = glm::normalize(r);
    // f and r are perpendicular unit vectors, so u needs no normalising. The three become the
    // matrix columns, the images of x, y and z.
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    const Vec3 a = NormalizedOrZero(from), b = NormalizedOrZero(to);
    if (glm::length(a) < Epsilon || glm::length(b) < Epsilon) return Identity();
    const float d = glm::dot(a, b);
    // Opposite directions have a zero cross product and so no unique axis. Any perpendicular one
    // gives a valid half turn; Up steps in when a lies along Right.
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(Right, a);
        if (glm::length(axis) < 1e-4f) axis = glm::cross(Up, a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    return glm::rotation(a, b);
}

float Angle(const Quat& a, const Quat& b) {
    // abs treats q and -q as equal, and min keeps rounding from pushing acos out of its domain.
    // Rotations 90 degrees apart have a dot of 0.707, whose acos is 45, doubled to 90.
    const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

float Angle(const Vec3& a, const Vec3& b) {
    const float den = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (den < 1e-15f) return 0;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / den, -1.0f, 1.0f)));
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Equal ends give 0 instead of a division by zero. Reversed ends work: from 20 to 10, 15 gives
// 0.5.
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

Quat Slerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    // A negative dot means the long way round; -b is the same rotation on the near side.
    Quat bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(glm::slerp(a, bb, t));
}

Quat Nlerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    Quat bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(Quat(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t,
                               a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t));
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle < 1e-4f) return to;
    // With 90 degrees to go and a maximum of 30, t is 1/3.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDistance) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    // Returns the target itself, so repeated steps arrive exactly; the Epsilon test also guards
    // the division below.
    if (len <= maxDistance || len < Epsilon) return to;
    return from + d / len * maxDistance;
}

float MoveTowards(float from, float to, float maxDelta) {
    if (std::abs(to - from) <= maxDelta) return to;
    return from + (to > from ? maxDelta : -maxDelta);
}

float DeltaAngle(float a, float b) {
    // From 350 to 10 the remainder is -340, which becomes 20. A half turn either way reads 180.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

Vec3 NormalizedOrZero(const Vec3& v) {
    const float len = glm::length(v);
    return len < 1e-5f ? Vec3(0) : v / len;
}

Mat4 PerspectiveLH(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    // The NO variant maps depth to [-1, 1].
    return glm::perspectiveLH_NO(glm::radians(fovDegrees), aspect, nearPlane, farPlane);
}

}  // namespace sk::Math
