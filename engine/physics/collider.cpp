/*
 * Applies edits to collider volumes and computes their world-space geometry. A setter stores its
 * value and calls Reshape, which has the physics world refresh the collider if it is in one;
 * otherwise only the stored value changes. The geometry queries read the transform at the moment
 * of the call, pack pose and scaled size into a Volume and leave the maths to physics_detail, so
 * they need no world.
 */
#include "engine/physics/collider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/collider_math.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/object.h"

namespace sk {

bool Bounds::Contains(const Vec3& p) const {
    const Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Collider::~Collider() {
    // Out of every world by now (LeaveSystems ran): what is kept belongs to no one else.
    delete keptQuery_;
    delete keptStatic_;
    delete keptShape_;
}

void Collider::JoinSystems() {
    if (inWorld()) return;
    world_ = PhysicsWorld::ForComponent(*this);
    if (world_) world_->AddCollider(*this);
}

void Collider::LeaveSystems() {
    if (world_ && inWorld()) world_->RemoveCollider(*this, true);
}

void Collider::OnTransformParentChanged() {
    if (world_ && inWorld()) world_->RefreshCollider(*this);
}

void Collider::Reshape() {
    if (world_ && inWorld()) world_->RefreshCollider(*this);
}

void Collider::SetTrigger(bool on) {
    if (trigger_ == on) return;
    trigger_ = on;
    Reshape();
}

void Collider::SetCenter(const Vec3& c) {
    center_ = c;
    Reshape();
}

void BoxCollider::SetSize(const Vec3& s) {
    size_ = glm::abs(s);
    Reshape();
}

// With 0 as the first argument, std::max also turns NaN into 0, because the comparison with NaN
// fails.
void SphereCollider::SetRadius(float r) {
    radius_ = std::max(0.0f, r);
    Reshape();
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = std::max(0.0f, r);
    Reshape();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = std::max(0.0f, h);
    Reshape();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    Reshape();
}

void Collider::WorldCentre(Vec3& pos, Quat& rot) const {
    const Transform& t = transform();
    rot = t.rotation();
    pos = t.TransformPoint(center_);
}

void Collider::ScaledSize(Vec3& halfBox, float& radius, float& halfSegment) const {
    const Vec3 s = glm::abs(transform().lossyScale());
    halfBox = size_ * s * 0.5f;
    halfSegment = 0;
    switch (shape_) {
    case Shape::Box: radius = 0; break;
    // The largest axis scale wins, so the sphere stays round under uneven scale.
    case Shape::Sphere: radius = radius_ * std::max({s.x, s.y, s.z}); break;
    case Shape::Capsule: {
        const int a = direction_, b = (direction_ + 1) % 3, c = (direction_ + 2) % 3;
        radius = radius_ * std::max(s[b], s[c]);
        halfSegment = std::max(0.0f, height_ * s[a] * 0.5f - radius);
        break;
    }
    }
}

Vec3 Collider::ClosestPoint(const Vec3& point) const {
    physics_detail::Volume v;
    WorldCentre(v.pos, v.rot);
    ScaledSize(v.halfBox, v.radius, v.halfSegment);
    v.shape = shape_;
    v.axis = direction_;
    return physics_detail::ClosestPoint(v, point);
}

Bounds Collider::bounds() const {
    physics_detail::Volume v;
    WorldCentre(v.pos, v.rot);
    ScaledSize(v.halfBox, v.radius, v.halfSegment);
    v.shape = shape_;
    v.axis = direction_;
    return physics_detail::WorldBounds(v);
}

}  // namespace sk
