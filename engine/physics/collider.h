// Colliders: box, sphere and capsule volumes on a scene object. A collider belongs to the
// nearest Rigidbody up the hierarchy (its attachedRigidbody) or, without one, is static. It is
// in the physics world while it is enabled on an active object; disabling, deactivating or
// destroying takes it out at once, and re-parenting re-attaches it at once.
//
// A trigger collider has no collision response; it reports overlaps: when two colliders begin
// to overlap, at least one a trigger and at least one on a rigid body, every component of
// both objects (and of the body's object when the collider sits on a child) receives
// OnTriggerEnter(other) right after the physics step in which the overlap began.
// Sizes are in the object's local space and scale with its lossy scale.
#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/system_members.h"

class btCollisionShape;
class btCollisionObject;
struct btBroadphaseProxy;

namespace sk {

class Rigidbody;
class PhysicsWorld;

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};  // half the size
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool Contains(const Vec3& p) const;
};

class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule };
    ~Collider() override;

    Shape shape() const { return shape_; }
    bool isTrigger() const { return trigger_; }
    void SetTrigger(bool on);
    // Offset of the volume's centre from the object's origin, in local space.
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& c);

    // The body it moves with, or null when it is static (or not in the world).
    Rigidbody* attachedRigidbody() const { return body_; }
    // The point on or inside the volume nearest to `point` (world space); `point` itself when
    // it lies inside.
    Vec3 ClosestPoint(const Vec3& point) const;
    // World-space box around the volume.
    Bounds bounds() const;
    // Whether the collider takes part in physics now.
    bool inWorld() const { return queryObject_ != nullptr; }

    // World pose of the volume's centre (rotation of the object; no scale), and its dimensions
    // with the object's scale applied: what a test of its own against the volume needs, in
    // the world or not.
    void WorldCentre(Vec3& pos, Quat& rot) const;
    void ScaledSize(Vec3& halfBox, float& radius, float& halfSegment) const;

    void JoinSystems() override;
    void LeaveSystems() override;
    void OnTransformParentChanged() override;

protected:
    explicit Collider(Shape s) : shape_(s) {}
    // The shape's dimensions changed.
    void Reshape();

    Vec3 center_{0};
    Vec3 size_{1};     // box size
    float radius_ = 0.5f;
    float height_ = 2;  // capsule, end to end
    int direction_ = 1;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    Shape shape_;
    bool trigger_ = false;
    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;
    btCollisionShape* btShape_ = nullptr;
    btCollisionObject* queryObject_ = nullptr;   // in the trigger and ray-cast world
    btCollisionObject* staticObject_ = nullptr;  // static solid collider in the dynamics world
    btBroadphaseProxy* rayProxy_ = nullptr;      // on no body: its proxy in the static ray tree
    // Out of the world, the Bullet objects wait here for the next time it joins (a pooled
    // object's colliders leave and re-enter without making them anew); the shape is reused
    // only while its kind and scaled dimensions are unchanged.
    btCollisionShape* keptShape_ = nullptr;
    btCollisionObject* keptQuery_ = nullptr;
    btCollisionObject* keptStatic_ = nullptr;
    Vec3 keptHalf_{-1};  // the scaled dimensions the kept shape was made with
    float keptRadius_ = -1, keptHalfSegment_ = -1;
    int keptDirection_ = -1;
    SystemSlot worldSlot_;  // in the world's collider list
    int compoundIndex_ = -1;
    int queryLayer_ = -1;         // layer and matrix row its trigger pairs were filtered with
    uint32_t queryMatrix_ = 0;
    uint64_t seenVersion_ = 0;
    Vec3 builtScale_{1};
    // Scaled dimensions the Bullet shape was built with.
    Vec3 builtHalf_{0};
    float builtRadius_ = 0, builtHalfSegment_ = 0;
    // Pose relative to the body (centre included), and the query pose before the step.
    Vec3 bodyLocalPos_{0};
    Quat bodyLocalRot_{1, 0, 0, 0};
    Vec3 prevPos_{0};
    Quat prevRot_{1, 0, 0, 0};
    bool hasPrev_ = false;
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& s);
};

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Shape::Sphere) {}
    float radius() const { return radius_; }
    void SetRadius(float r);
};

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Shape::Capsule) {}
    float radius() const { return radius_; }
    void SetRadius(float r);
    // End to end, caps included; never shorter than two radii.
    float height() const { return height_; }
    void SetHeight(float h);
    // Axis of the capsule: 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    void SetDirection(int axis);
};

}  // namespace sk
