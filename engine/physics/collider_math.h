// Geometry of the three collider volumes in world space: closest points, bounds and the exact
// ray entry the ray casts use. Internal to the physics module.
#pragma once

#include "engine/physics/collider.h"

namespace sk::physics_detail {

struct Volume {
    Collider::Shape shape = Collider::Shape::Box;
    Vec3 pos{0};
    Quat rot{1, 0, 0, 0};
    Vec3 halfBox{0.5f};
    float radius = 0.5f;
    float halfSegment = 0;  // capsule: half the distance between the cap centres
    int axis = 1;
};

Vec3 ClosestPoint(const Volume& v, const Vec3& p);
Bounds WorldBounds(const Volume& v);
// Ends of a capsule's core segment.
void Segment(const Volume& v, Vec3& a, Vec3& b);
// Closest point to p on the segment ab.
Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p);

}  // namespace sk::physics_detail

namespace sk::physics_detail {
// First point where the ray o + t·d (d of unit length, 0 <= t <= maxT) enters the volume. A ray
// that starts inside the volume does not hit it.
bool RayEnter(const Volume& v, const Vec3& o, const Vec3& d, float maxT, float& t, Vec3& normal);
}  // namespace sk::physics_detail
