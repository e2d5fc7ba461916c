/*
 * Answers closest-point, bounds and ray-entry questions for a box, sphere or capsule given as a
 * Volume. Boxes are solved by turning the query into the box's own axes and the result back out.
 * Spheres and capsules share one idea: a core, either a point or a segment, thickened by a radius.
 * The functions keep no state and expect the scale to be in the Volume's dimensions already.
 */
#include "engine/physics/collider_math.h"

#include <algorithm>
#include <cmath>

namespace sk::physics_detail {
namespace {
Vec3 AxisVector(int axis) {
    Vec3 a(0);
    a[axis] = 1;
    return a;
}

// p pulled to within `radius` of `core` (p itself when already within).
Vec3 RoundOut(const Vec3& core, float radius, const Vec3& p) {
    const Vec3 d = p - core;
    const float len2 = glm::dot(d, d);
    // Comparing squares avoids a root and also protects the division below: past this line len2 is
    // greater than zero, even for a zero radius.
    if (len2 <= radius * radius) return p;
    return core + d * (radius / std::sqrt(len2));
}
}  // namespace

void Segment(const Volume& v, Vec3& a, Vec3& b) {
    const Vec3 axis = v.rot * AxisVector(v.axis);
    a = v.pos - axis * v.halfSegment;
    b = v.pos + axis * v.halfSegment;
}

Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A capsule squeezed to a sphere has both ends at one point; returning it avoids dividing by
    // zero.
    if (len2 <= 0) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

Vec3 ClosestPoint(const Volume& v, const Vec3& p) {
    switch (v.shape) {
    case Collider::Shape::Box: {
        const Vec3 local = glm::inverse(v.rot) * (p - v.pos);
        const Vec3 clamped = glm::clamp(local, -v.halfBox, v.halfBox);
        // A point inside is returned as given, so no rounding error creeps in from rotating it
        // there and back.
        if (clamped == local) return p;
        return v.pos + v.rot * clamped;
    }
    case Collider::Shape::Sphere: return RoundOut(v.pos, v.radius, p);
    case Collider::Shape::Capsule: {
        Vec3 a, b;
        Segment(v, a, b);
        return RoundOut(ClosestOnSegment(a, b, p), v.radius, p);
    }
    }
    return p;
}

Bounds WorldBounds(const Volume& v) {
    Bounds out;
    out.center = v.pos;
    switch (v.shape) {
    case Collider::Shape::Box: {
        // Each world extent sums what the three box axes contribute to it; r[column][row] holds a
        // box axis per column. A box with half size 1 turned 45 degrees about z reaches 0.707 +
        // 0.707 = 1.414 along x.
        const glm::mat3 r = glm::mat3_cast(v.rot);
        for (int i = 0; i < 3; ++i)
            out.extents[i] = std::abs(r[0][i]) * v.halfBox.x + std::abs(r[1][i]) * v.halfBox.y +
                             std::abs(r[2][i]) * v.halfBox.z;
        break;
    }
    case Collider::Shape::Sphere: out.extents = Vec3(v.radius); break;
    case Collider::Shape::Capsule: {
        const Vec3 axis = v.rot * AxisVector(v.axis);
        out.extents = glm::abs(axis) * v.halfSegment + Vec3(v.radius);
        break;
    }
    }
    return out;
}

}  // namespace sk::physics_detail

namespace sk::physics_detail {
namespace {
// Ray against a sphere from outside it; t of the entry point.
bool RaySphere(const Vec3& c, float r, const Vec3& o, const Vec3& d, float& t) {
    // Solves t * t + 2 * b * t + cc = 0, which relies on d having unit length. For radius 1 at the
    // origin, o = (-3, 0, 0) and d = (1, 0, 0): b = -3, cc = 8, disc = 1, so t = 3 - 1 = 2. From
    // inside, cc is negative, the smaller root falls below zero and the result is false.
    const Vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - r * r;
    if (cc > 0 && b > 0) return false;
    const float disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return t >= 0;
}
}  // namespace

bool RayEnter(const Volume& v, const Vec3& o, const Vec3& d, float maxT, float& t, Vec3& normal) {
    switch (v.shape) {
    case Collider::Shape::Box: {
        const Quat inv = glm::inverse(v.rot);
        const Vec3 lo = inv * (o - v.pos), ld = inv * d;
        // Slab test: the ray is inside the box where its intervals between the three pairs of
        // faces overlap, from the latest entry to the earliest exit.
        float tmin = -1e30f, tmax = 1e30f;
        int axis = -1;
        float sign = 0;
        for (int i = 0; i < 3; ++i) {
            // Parallel to this pair of faces: the ray either misses outright or is not limited by
            // them, and dividing would blow up.
            if (std::abs(ld[i]) < 1e-12f) {
                if (lo[i] < -v.halfBox[i] || lo[i] > v.halfBox[i]) return false;
                continue;
            }
            float t1 = (-v.halfBox[i] - lo[i]) / ld[i], t2 = (v.halfBox[i] - lo[i]) / ld[i];
            // Going up the axis the ray enters by the lower face, whose normal is -1; the swap
            // below means it goes down and enters by the upper one.
            float s = -1;
            if (t1 > t2) {
                std::swap(t1, t2);
                s = 1;
            }
            if (t1 > tmin) {
                tmin = t1;
                axis = i;
                sign = s;
            }
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return false;
        }
        // A negative tmin means the ray starts inside the box or has already passed it.
        if (axis < 0 || tmin < 0 || tmin > maxT) return false;
        t = tmin;
        Vec3 n(0);
        n[axis] = sign;
        normal = v.rot * n;
        return true;
    }
    case Collider::Shape::Sphere:
        if (!RaySphere(v.pos, v.radius, o, d, t) || t > maxT) return false;
        normal = (o + d * t - v.pos) / std::max(v.radius, 1e-12f);
        return true;
    case Collider::Shape::Capsule: {
        Vec3 a, b;
        Segment(v, a, b);
        const Vec3 core = ClosestOnSegment(a, b, o);
        if (glm::dot(o - core, o - core) <= v.radius * v.radius) return false;  // starts inside
        float best = 1e30f;
        float ts;
        // Both caps are tested as whole spheres. An entry hidden inside the capsule does no harm,
        // since the ray met the side or the other cap earlier and the smallest t is kept.
        if (RaySphere(a, v.radius, o, d, ts)) best = std::min(best, ts);
        if (RaySphere(b, v.radius, o, d, ts)) best = std::min(best, ts);
        // The side: a cylinder around ab.
        const Vec3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        if (len2 > 0) {
            const Vec3 axis = ab / std::sqrt(len2);
            const Vec3 m = o - a;
            // Removing the part along the axis leaves a ray against a circle in the plane across
            // the capsule.
            const Vec3 dp = d - axis * glm::dot(d, axis), mp = m - axis * glm::dot(m, axis);
            const float qa = glm::dot(dp, dp), qb = glm::dot(mp, dp), qc = glm::dot(mp, mp) - v.radius * v.radius;
            const float disc = qb * qb - qa * qc;
            // A ray along the axis has qa near zero and can only enter through a cap.
            if (qa > 1e-12f && disc >= 0) {
                const float tc = (-qb - std::sqrt(disc)) / qa;
                const float along = glm::dot(m + d * tc, axis);
                // The cylinder is endless, so its hit counts only between the two cap centres.
                if (tc >= 0 && along >= 0 && along * along <= len2) best = std::min(best, tc);
            }
        }
        if (best > maxT) return false;
        t = best;
        const Vec3 p = o + d * t;
        normal = Math::NormalizedOrZero(p - ClosestOnSegment(a, b, p));
        return true;
    }
    }
    return false;
}

}  // namespace sk::physics_detail
