/*
 * Ties rigid bodies together with Bullet constraints and keeps them in line with the Joint
 * components. Setters store their value and go through Reconfigure, which drops the live
 * constraint and raises jointsWaiting_; the next ConnectJoints builds it anew through Connect and
 * the subclass's Make. CheckJoints then acts on what the solver did: it retires broken joints and
 * closes the gaps left in the rest. ConnectJoints therefore belongs before the solve and
 * CheckJoints after it. The joint owns its constraint and feedback, and Disconnect frees both.
 */
#include "engine/physics/joint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace sk {
using namespace physics_detail;

namespace {

float Radians(float degrees) { return degrees * SIMD_PI / 180.0f; }

// The joint frame in its object's space: x along the axis, z along the secondary axis made
// square to it.
Quat FrameRotation(const Vec3& axis, const Vec3& secondary) {
    const Vec3 x = glm::normalize(axis);
    Vec3 z = secondary - x * glm::dot(secondary, x);
    // The secondary axis is (nearly) parallel to the axis, so another is picked: world-style y, or
    // z when the axis itself is close to y. For axis (0, 1, 0) this gives z = (0, 0, 1) and y =
    // (-1, 0, 0), still a right-handed frame.
    if (glm::length(z) < 1e-4f) {
        const Vec3 other = std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
        z = other - x * glm::dot(other, x);
    }
    z = glm::normalize(z);
    const Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

bool Usable(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// ---- the component ---------------------------------------------------------------------------

Joint::~Joint() = default;

void Joint::JoinSystems() {
    if (worldSlot_.joined()) return;
    world_ = PhysicsWorld::ForComponent(*this);
    if (world_) world_->AddJoint(*this);
}

// Removal destroys the constraint as well, so it must happen before the component goes: the
// destructor frees nothing itself.
void Joint::LeaveSystems() {
    if (world_ && worldSlot_.joined()) world_->RemoveJoint(*this);
}

Rigidbody* Joint::connectedBody() const {
    if (!hasConnected_) return nullptr;
    auto* rb = static_cast<Rigidbody*>(gameObject().scene().ResolveComponent(connected_));
    // Null here has two causes, no connection set or a connected body that is gone. Connect tells
    // them apart by hasConnected_, so that losing the body does not pin the joint to the world
    // instead.
    return rb && !rb->IsDestroyed() ? rb : nullptr;
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connected_ = body ? body->handle() : Handle{};
    hasConnected_ = body != nullptr;
    broken_ = false;  // a new connection starts whole
    Reconfigure(true);
}

void Joint::SetAnchor(const Vec3& a) {
    if (!Usable(a)) {
        Log::Warning("Joint::SetAnchor on \"" + gameObject().name + "\": the anchor must be finite; kept the old one");
        return;
    }
    anchor_ = a;
    // With an automatic connected anchor the rest pose is taken again, so the other side's anchor
    // follows the new one. With a manual one the old rest rotation stays.
    Reconfigure(autoConnectedAnchor_);
}

void Joint::SetConnectedAnchor(const Vec3& a) {
    if (!Usable(a)) {
        Log::Warning("Joint::SetConnectedAnchor on \"" + gameObject().name +
                     "\": the anchor must be finite; kept the old one");
        return;
    }
    connectedAnchor_ = a;
    // Automatic mode would overwrite this anchor the next time a rest pose is taken.
    autoConnectedAnchor_ = false;
    Reconfigure(false);
}

void Joint::SetAutoConfigureConnectedAnchor(bool on) {
    if (autoConnectedAnchor_ == on) return;
    autoConnectedAnchor_ = on;
    // Switching on takes a new rest pose and derives the anchor from it; switching off keeps the
    // last anchor.
    Reconfigure(on);
}

void Joint::SetAxis(const Vec3& a) {
    if (!Usable(a) || glm::length(a) < 1e-6f) {
        Log::Warning("Joint::SetAxis on \"" + gameObject().name + "\": the axis must be a finite, non-zero direction; kept the old one");
        return;
    }
    axis_ = glm::normalize(a);
    // The stored rest rotation was computed with the old axis, so it has to be taken again.
    Reconfigure(true);
}

// Negative forces become 0 and NaN becomes kUnbreakable. Bullet compares impulses, so the force is
// multiplied by the step: 100 at a step of 0.02 gives a threshold of 2. A live constraint is
// updated in place and need not be rebuilt.
void Joint::SetBreakForce(float force) {
    breakForce_ = force >= 0 ? force : (std::isnan(force) ? kUnbreakable : 0.0f);
    if (constraint_ && world_)
        constraint_->setBreakingImpulseThreshold(std::isinf(breakForce_) ? SIMD_INFINITY : breakForce_ * world_->jointStep_);
}

void Joint::SetEnableCollision(bool on) {
    if (enableCollision_ == on) return;
    enableCollision_ = on;
    Reconfigure(false);
}

// Bullet fills the feedback while solving; it exists only while the joint is connected, so a loose
// joint reports zero.
Vec3 Joint::currentForce() const { return feedback_ ? ToVec(feedback_->m_appliedForceBodyA) : Vec3(0); }

// Pass true when the present relative pose should become the new rest, false to keep the old one,
// so that changing a limit on a bent hinge does not move its zero angle. Nothing is rebuilt here:
// several setters in a row cost a single rebuild.
void Joint::Reconfigure(bool newRest) {
    if (newRest) hasRest_ = false;
    if (!world_ || !worldSlot_.joined()) return;
    if (constraint_) world_->Disconnect(*this);
    world_->jointsWaiting_ = true;
}

void HingeJoint::SetUseLimits(bool on) {
    if (useLimits_ == on) return;
    useLimits_ = on;
    Reconfigure(false);
}

// Keeps min <= 0 <= max, so the rest angle is always allowed: (30, 200) is stored as (0, 180). NaN
// becomes 0, and setting limits also turns them on.
void HingeJoint::SetLimits(const JointLimits& l) {
    limits_.min = std::clamp(std::isnan(l.min) ? 0.0f : l.min, -180.0f, 0.0f);
    limits_.max = std::clamp(std::isnan(l.max) ? 0.0f : l.max, 0.0f, 180.0f);
    useLimits_ = true;
    Reconfigure(false);
}

void ConeTwistJoint::SetSwingAxis(const Vec3& a) {
    if (!Usable(a) || glm::length(a) < 1e-6f) {
        Log::Warning("ConeTwistJoint::SetSwingAxis on \"" + gameObject().name +
                     "\": the axis must be a finite, non-zero direction; kept the old one");
        return;
    }
    secondaryAxis_ = glm::normalize(a);
    Reconfigure(true);
}

void ConeTwistJoint::SetLimits(float swing1, float swing2, float twist) {
    // NaN means the widest span, and no span goes below 1 degree.
    auto clampTo = [](float v, float hi) { return std::clamp(std::isnan(v) ? hi : v, 1.0f, hi); };
    swing1_ = clampTo(swing1, 175);
    swing2_ = clampTo(swing2, 175);
    twist_ = clampTo(twist, 180);
    Reconfigure(false);
}

// ---- the Bullet constraints -----------------------------------------------------------------

btTypedConstraint* FixedJoint::Make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                    const btTransform& frameB) const {
    auto* f = new btFixedConstraint(a, b, frameA, frameB);
    // At Bullet's default (0.2) a beam of three fixed bars droops by 6 degrees; 0.8 holds it
    // within 2 and stays steady.
    for (int axis = 0; axis < 6; ++axis) f->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
    return f;
}

btTypedConstraint* HingeJoint::Make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                    const btTransform& frameB) const {
    // Bullet's hinge turns about the frame's z: turn the frames so that z is our x.
    const btTransform turn(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    // Without setLimit the hinge turns freely.
    auto* hinge = new btHingeConstraint(a, b, frameA * turn, frameB * turn, false);
    if (useLimits_) hinge->setLimit(Radians(limits_.min), Radians(limits_.max));
    return hinge;
}

btTypedConstraint* ConeTwistJoint::Make(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                        const btTransform& frameB) const {
    auto* cone = new btConeTwistConstraint(a, b, frameA, frameB);
    // Bullet's first swing span is about the frame's z (our swing axis), the second about y.
    cone->setLimit(Radians(swing1_), Radians(swing2_), Radians(twist_));
    return cone;
}

// ---- the world's side ------------------------------------------------------------------------

int PhysicsWorld::jointCount() const { return impl_->dynamics.getNumConstraints(); }

void PhysicsWorld::AddJoint(Joint& j) {
    // Only marks work to do; the constraint is made in ConnectJoints, by which time the bodies may
    // have joined too.
    if (joints_.Join(j)) jointsWaiting_ = true;
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    if (!joints_.Contains(j)) return;
    Disconnect(j);
    joints_.Leave(j);
}

// Builds the constraint from the current poses and returns false, leaving the joint loose, when
// either side cannot hold. Expects a joint without a constraint, as ConnectJoints ensures;
// otherwise the old one would leak and the bodies' joint counts would drift.
bool PhysicsWorld::Connect(Joint& j) {
    Rigidbody* a = j.GetComponent<Rigidbody>();
    if (!a) {
        if (!j.warnedNoBody_)
            Log::Warning("Joint on \"" + j.gameObject().name +
                         "\": its object has no Rigidbody, so it holds nothing until one is added");
        j.warnedNoBody_ = true;
        return false;
    }
    // A body of triggers only is not in Bullet's dynamics: nothing to hold.
    if (!a->body_ || !a->inDynamics_) return false;
    Rigidbody* b = nullptr;
    if (j.hasConnected_) {
        b = j.connectedBody();
        if (!b) return false;  // destroyed: nothing to hold to until it is given another
        if (b == a) {
            if (!j.warnedNoBody_)
                Log::Warning("Joint on \"" + j.gameObject().name + "\": connected to its own body; it holds nothing");
            j.warnedNoBody_ = true;
            return false;
        }
        if (!b->body_ || !b->inDynamics_) return false;
    }

    const btTransform& poseA = a->body_->getWorldTransform();
    const Vec3 posA = ToVec(poseA.getOrigin());
    const Quat rotA = ToQuat(poseA.getRotation());
    const Quat axisRot = FrameRotation(j.axis_, j.secondaryAxis_);
    const Vec3 anchorWorld = a->transform().TransformPoint(j.anchor_);
    // The offset is taken in world space and turned back by the body's rotation, because Bullet
    // frames carry no scale. The object's scale is already contained in anchorWorld.
    const btTransform frameA = ToBt(glm::inverse(rotA) * (anchorWorld - posA), axisRot);

    // With no second body these stay at identity, which makes frame B a world-space frame.
    Vec3 posB(0);
    Quat rotB(1, 0, 0, 0);
    if (b) {
        const btTransform& poseB = b->body_->getWorldTransform();
        posB = ToVec(poseB.getOrigin());
        rotB = ToQuat(poseB.getRotation());
    }
    // Taken once and kept across reconnections, so a joint that leaves and returns pulls back to
    // its original pose. The rest rotation is frame A as seen from B, so both frames coincide at
    // rest and every angle starts at 0.
    if (!j.hasRest_) {
        if (j.autoConnectedAnchor_) j.connectedAnchor_ = b ? b->transform().InverseTransformPoint(anchorWorld) : anchorWorld;
        j.restRotation_ = glm::normalize(glm::inverse(rotB) * (rotA * axisRot));
        j.hasRest_ = true;
    }
    const Vec3 connectedWorld = b ? b->transform().TransformPoint(j.connectedAnchor_) : j.connectedAnchor_;
    const btTransform frameB = ToBt(glm::inverse(rotB) * (connectedWorld - posB), j.restRotation_);

    btTypedConstraint* c = j.Make(*a->body_, b ? *b->body_ : btTypedConstraint::getFixedBody(), frameA, frameB);
    // An infinite force leaves Bullet's own default, which never breaks.
    if (!std::isinf(j.breakForce_)) c->setBreakingImpulseThreshold(j.breakForce_ * jointStep_);
    // Bullet keeps only the pointer, so this must live as long as the constraint.
    j.feedback_ = new btJointFeedback();
    c->setJointFeedback(j.feedback_);
    // Bullet's shared fixed body must not collect references, so a joint to the world asks
    // for no collision filtering (there is nothing there to collide with).
    impl_->dynamics.addConstraint(c, b && !j.enableCollision_);
    j.constraint_ = c;
    // ProjectJoints needs the pivots in body space; for a joint to the world, pivotB_ is a world
    // point.
    j.pivotA_ = ToVec(frameA.getOrigin());
    j.pivotB_ = ToVec(frameB.getOrigin());
    j.bodyA_ = a;
    j.bodyB_ = b;
    // DropJoints uses this count to stop early, so each increment needs its match in Disconnect.
    ++a->joints_;
    a->body_->activate(true);
    if (b) {
        ++b->joints_;
        b->body_->activate(true);
    }
    return true;
}

void PhysicsWorld::Disconnect(Joint& j) {
    if (!j.constraint_) return;
    // Bullet must let go of the constraint before it is deleted, and the constraint before its
    // feedback.
    impl_->dynamics.removeConstraint(j.constraint_);
    delete j.constraint_;
    delete j.feedback_;
    j.constraint_ = nullptr;
    j.feedback_ = nullptr;
    // What hung on the joint moves again.
    for (Rigidbody* rb : {j.bodyA_, j.bodyB_})
        if (rb) {
            --rb->joints_;
            if (rb->body_) rb->body_->activate(true);
        }
    j.bodyA_ = j.bodyB_ = nullptr;
    // Makes the next ConnectJoints try this joint again, unless it is marked broken or has left
    // the list.
    jointsWaiting_ = true;
}

void PhysicsWorld::DropJoints(Rigidbody& rb) {
    // Disconnect lowers rb.joints_, which ends the loop once the last joint is found. It does not
    // change the list, so the index stays valid, and the joints remain listed to reconnect later.
    for (size_t i = 0; i < joints_.size() && rb.joints_ > 0; ++i) {
        Joint& j = *joints_[i];
        if (j.constraint_ && (j.bodyA_ == &rb || j.bodyB_ == &rb)) Disconnect(j);
    }
}

void PhysicsWorld::ConnectJoints(float dt) {
    // Thresholds are impulses and depend on the step: when it halves from 0.02 to 0.01, a force of
    // 100 goes from a threshold of 2 to 1.
    if (dt > 0 && dt != jointStep_) {
        jointStep_ = dt;
        for (Joint* j : joints_)
            if (j->constraint_ && !std::isinf(j->breakForce_))
                j->constraint_->setBreakingImpulseThreshold(j->breakForce_ * dt);
    }
    if (!jointsWaiting_) return;
    // Cleared before the loop. A joint that Connect turns down is not tried again until something
    // raises the flag anew.
    jointsWaiting_ = false;
    for (Joint* j : joints_)
        if (!j->constraint_ && !j->broken_) Connect(*j);
}

void PhysicsWorld::CheckJoints() {
    bool holding = false;
    for (Joint* j : joints_) {
        // Bullet disables a constraint whose impulse passed its threshold. Disconnect asks for a
        // reconnection, and broken_ is what stops ConnectJoints from granting it; SetConnectedBody
        // clears that mark.
        if (j->constraint_ && !j->constraint_->isEnabled()) {
            Disconnect(*j);
            j->broken_ = true;
        }
        holding = holding || j->constraint_;
    }
    if (holding) ProjectJoints();
}

// Bullet's solver works on velocities and pulls drift back only part of the way each step, so
// a swinging chain opens at its joints by a few per cent (its bodies rotate, but move in
// straight lines within a step). Moving the bodies' poses, weighted by their mass and inertia,
// until the two halves of each joint meet again keeps the links at their length; velocities
// stay as the solver left them.
void PhysicsWorld::ProjectJoints() {
    constexpr int kPasses = 4;
    // Each joint sees the poses its predecessors have just moved, so closing one gap can reopen a
    // neighbour's; repeated passes spread the error along a chain.
    for (int pass = 0; pass < kPasses; ++pass)
        for (Joint* j : joints_) {
            if (!j->constraint_) continue;
            btRigidBody* a = j->bodyA_->body_;
            btRigidBody* b = j->bodyB_ ? j->bodyB_->body_ : nullptr;
            // Only awake dynamic bodies move: a sleeping one keeps the pose its object shows.
            const bool moveA = a->isActive() && a->getInvMass() > 0;
            const bool moveB = b && b->isActive() && b->getInvMass() > 0;
            if (!moveA && !moveB) continue;
            const btTransform& ta = a->getWorldTransform();
            const btVector3 pa = ta * ToBt(j->pivotA_);
            const btVector3 pb = b ? b->getWorldTransform() * ToBt(j->pivotB_) : ToBt(j->pivotB_);
            const btVector3 gap = pb - pa;
            const btScalar len = gap.length();
            // Already together, and n would be a division by almost zero.
            if (len < btScalar(1e-6)) continue;
            const btVector3 n = gap / len;
            btVector3 armA(0, 0, 0), armB(0, 0, 0);
            // w is how far the pivots approach each other per unit of lambda, from both shifting
            // and turning. A body that may not move adds nothing, so the other one takes the whole
            // correction.
            btScalar w = 0;
            if (moveA) {
                armA = (pa - ta.getOrigin()).cross(n);
                w += a->getInvMass() + armA.dot(a->getInvInertiaTensorWorld() * armA);
            }
            if (moveB) {
                armB = (pb - b->getWorldTransform().getOrigin()).cross(n);
                w += b->getInvMass() + armB.dot(b->getInvInertiaTensorWorld() * armB);
            }
            if (w <= 0) continue;
            // Two bodies of mass 1 with the gap in line with their centres have w = 2; a gap of
            // 0.1 gives lambda 0.05, and each moves 0.05 towards the other.
            const btScalar lambda = len / w;
            auto move = [](btRigidBody& body, const btVector3& shift, const btVector3& turn) {
                btTransform t = body.getWorldTransform();
                t.setOrigin(t.getOrigin() + shift);
                const btScalar angle = turn.length();
                if (angle > btScalar(1e-9)) {
                    btQuaternion q = btQuaternion(turn / angle, angle) * t.getRotation();
                    q.normalize();
                    t.setRotation(q);
                }
                body.setWorldTransform(t);
                // Bullet works out motion-state poses from the interpolation transform, so leaving
                // it behind would show the uncorrected pose.
                body.setInterpolationWorldTransform(t);
            };
            if (moveA) move(*a, n * (lambda * a->getInvMass()), a->getInvInertiaTensorWorld() * armA * lambda);
            if (moveB)
                move(*b, -n * (lambda * b->getInvMass()), -(b->getInvInertiaTensorWorld() * armB) * lambda);
        }
}

}  // namespace sk
