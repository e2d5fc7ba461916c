// A rigid body: makes its object (and the colliders on it and its children, up to the next
// body) move under physics. Owned by its object like any component; the Bullet body behind it
// exists only while the component is enabled on an active object in a runtime with a
// PhysicsWorld, and its settings are kept across those times.
//
// Dynamic bodies are integrated by the world and write their object's transform every step;
// kinematic bodies follow their transform (set it and the body goes there at the next step).
// Switching kinematic on stops the body where it is; switching it off hands it to gravity from
// rest, or from the velocity set while it was kinematic.
#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/system_members.h"

class btRigidBody;
class btCompoundShape;

namespace sk {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,           // continuous: mass and step length apply (N, applied over the next step)
    Acceleration,    // continuous, mass ignored
    Impulse,         // at once, mass applies (N·s)
    VelocityChange,  // at once, mass ignored
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // World-space linear velocity (units/s) and angular velocity (rad/s).
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);

    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    float mass() const { return mass_; }
    void SetMass(float m);  // clamped to at least 1e-7
    // Angular speed limit in rad/s (default 7); velocities above it are scaled down.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float w);
    // Drag, any value >= 0 (defaults 0 and 0.05): each physics step of dt seconds divides the
    // linear (angular) velocity by 1 + drag·dt, so a large drag slows a body hard but never
    // stops it dead in one step.
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);

    // Force and torque in world space. Continuous modes act over the next physics step; the
    // instant modes change the velocity now. Ignored by kinematic bodies.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // The body's world pose as the physics world sees it (the transform's otherwise).
    Vec3 position() const;
    Quat rotation() const;

    bool IsSleeping() const;
    void WakeUp();

    void JoinSystems() override;
    void LeaveSystems() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    void ClampAngular(Vec3& w) const;

    PhysicsWorld* world_ = nullptr;
    btRigidBody* body_ = nullptr;        // while in the world
    btCompoundShape* compound_ = nullptr;  // its solid colliders, while in the world
    // Out of the world, the Bullet body and compound wait here for the next time it joins:
    // a pooled object's body leaves and re-enters without making either anew.
    btRigidBody* keptBody_ = nullptr;
    btCompoundShape* keptCompound_ = nullptr;
    bool inDynamics_ = false;            // in Bullet's dynamics world (has solid colliders)
    SystemSlot worldSlot_;               // in the world's body list
    int dynLayer_ = -1;                  // layer the dynamics filter was set up with
    uint64_t seenVersion_ = 0;           // transform version last pushed or written
    bool teleported_ = false;            // moved by its transform this step: no sweep
    int joints_ = 0;                     // joints holding it now

    float mass_ = 1;
    bool kinematic_ = false;
    bool useGravity_ = true;
    float maxAngularVelocity_ = 7;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    // Velocities while the body is not simulated (outside the world or kinematic).
    Vec3 velocity_{0};
    Vec3 angularVelocity_{0};
    // Continuous force and torque gathered for the next step.
    Vec3 force_{0};
    Vec3 torque_{0};
    Vec3 angularAccel_{0};
};

}  // namespace sk
