// Joints: a component that holds the Rigidbody on its object to another body (its connected
// body) or, with none, to the point of the world where it is: the pieces of a ragdoll, a door
// on its hinge, a prop on a chain. Owned by its object like any component. The Bullet
// constraint behind it exists while the joint is enabled on an active object and both bodies
// are in the world with at least one solid collider each; it goes at once when either body is
// disabled, deactivated or destroyed, and comes back (in the same rest pose) when they return.
// A connected body that is destroyed leaves the joint holding nothing until it is given a new one.
//
// The pose of the two bodies when the joint first holds is its rest pose: a fixed joint keeps
// it, a hinge turns about its axis from it, a cone-twist swings and twists away from it within
// its limits. Anchors are in the local space of each body's object (a world point for a joint
// held to the world); angles are degrees.
//
//   auto* elbow = forearm->AddComponent<HingeJoint>();
//   elbow->SetConnectedBody(upperArmBody);         // none: held to the world
//   elbow->SetAnchor(Vec3(0, 0.3f, 0));            // the elbow, in the forearm's space
//   elbow->SetAxis(Vec3(1, 0, 0));
//   elbow->SetLimits({.min = -120, .max = 0});
//   elbow->SetBreakForce(400);                     // newtons; infinite by default
//   ...
//   if (elbow->broken()) { /* it came apart under a load above 400 N */ }
#pragma once

#include <limits>

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/system_members.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;
struct btJointFeedback;

namespace sk {

class PhysicsWorld;
class Rigidbody;

class Joint : public Component {
public:
    enum class Kind { Fixed, Hinge, ConeTwist };
    ~Joint() override;

    Kind kind() const { return kind_; }

    // The body this one is held to; null when held to the world (or when it was destroyed).
    Rigidbody* connectedBody() const;
    void SetConnectedBody(Rigidbody* body);

    // Where the joint sits, in the local space of this object.
    const Vec3& anchor() const { return anchor_; }
    void SetAnchor(const Vec3& a);
    // The same point on the connected body, in its object's local space (or in world space
    // without one). Found from the anchor when the joint first holds, unless set here.
    const Vec3& connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(const Vec3& a);
    bool autoConfigureConnectedAnchor() const { return autoConnectedAnchor_; }
    void SetAutoConfigureConnectedAnchor(bool on);

    // The joint's main axis in this object's local space: the hinge's axis, the cone-twist's
    // twist axis.
    const Vec3& axis() const { return axis_; }
    void SetAxis(const Vec3& a);

    // The load (N) above which the joint breaks, for good: it lets go and broken() turns true.
    // Bullet checks it per constrained direction, so a torque of that many N·m breaks it too.
    float breakForce() const { return breakForce_; }
    void SetBreakForce(float force);
    bool broken() const { return broken_; }

    // Whether the two bodies collide with each other (off by default).
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool on);

    // Whether the joint holds its bodies now.
    bool inWorld() const { return constraint_ != nullptr; }
    // The force (N, world space) the joint put on this object's body in the last step.
    Vec3 currentForce() const;

    void JoinSystems() override;
    void LeaveSystems() override;

    static constexpr float kUnbreakable = std::numeric_limits<float>::infinity();

protected:
    explicit Joint(Kind k) : kind_(k) {}
    // The Bullet constraint for the two bodies and their joint frames (x = the joint's axis).
    virtual btTypedConstraint* Make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                    const btTransform& frameB) const = 0;
    // Settings changed: a holding joint lets go and holds again with them. `newRest` takes the
    // rest pose from where the bodies are now.
    void Reconfigure(bool newRest);
    // A second direction, at right angles to the axis, that orients the joint's frame.
    Vec3 secondaryAxis_{0, 1, 0};

private:
    friend class PhysicsWorld;

    Kind kind_;
    Handle connected_;          // the connected body, when one was given
    bool hasConnected_ = false;
    Vec3 anchor_{0};
    Vec3 connectedAnchor_{0};
    bool autoConnectedAnchor_ = true;
    Vec3 axis_{1, 0, 0};
    float breakForce_ = kUnbreakable;
    bool enableCollision_ = false;
    bool broken_ = false;
    // The rest pose: the joint frame's rotation in the connected body's frame (or the world's),
    // taken when the joint first holds.
    bool hasRest_ = false;
    Quat restRotation_{1, 0, 0, 0};

    PhysicsWorld* world_ = nullptr;
    SystemSlot worldSlot_;                  // in the world's joint list
    btTypedConstraint* constraint_ = nullptr;  // while it holds
    btJointFeedback* feedback_ = nullptr;
    Rigidbody* bodyA_ = nullptr;  // the bodies it holds, while it holds
    Rigidbody* bodyB_ = nullptr;
    Vec3 pivotA_{0}, pivotB_{0};  // the joint's point in each body's frame (B's: or the world's)
    bool warnedNoBody_ = false;
};

// Keeps the rest pose: no turning, no sliding.
class FixedJoint : public Joint {
public:
    FixedJoint() : Joint(Kind::Fixed) {}

protected:
    btTypedConstraint* Make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                            const btTransform& frameB) const override;
};

// Hinge limits in degrees from the rest pose, turning about the axis by the right-hand rule.
struct JointLimits {
    float min = 0;
    float max = 0;
};

// Turns about its axis only, freely or between limits.
class HingeJoint : public Joint {
public:
    HingeJoint() : Joint(Kind::Hinge) {}
    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool on);
    const JointLimits& limits() const { return limits_; }
    // Also switches the limits on. min is clamped to [-180, 0], max to [0, 180].
    void SetLimits(const JointLimits& l);

protected:
    btTypedConstraint* Make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                            const btTransform& frameB) const override;

private:
    bool useLimits_ = false;
    JointLimits limits_;
};

// A shoulder or a hip: the axis swings within a cone and twists about itself within a limit.
// swing1 is about the swing axis, swing2 about the direction at right angles to both axes;
// each limit is the most either way, in degrees (clamped to 1..175 for swings, 1..180 for the
// twist).
class ConeTwistJoint : public Joint {
public:
    ConeTwistJoint() : Joint(Kind::ConeTwist) {}
    // The direction, at right angles to the axis, that swing1 turns about (local space).
    const Vec3& swingAxis() const { return secondaryAxis_; }
    void SetSwingAxis(const Vec3& a);
    float swing1Limit() const { return swing1_; }
    float swing2Limit() const { return swing2_; }
    float twistLimit() const { return twist_; }
    void SetLimits(float swing1, float swing2, float twist);

protected:
    btTypedConstraint* Make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                            const btTransform& frameB) const override;

private:
    float swing1_ = 45, swing2_ = 45, twist_ = 30;
};

}  // namespace sk
