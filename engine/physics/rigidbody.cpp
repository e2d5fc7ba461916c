/*
 * Holds a body's settings and motion, and passes them to Bullet while the body is in a world.
 * Velocities live in two places: in the Bullet body while it is simulated, and in the component's
 * own fields while it is kinematic or out of the world, so code here goes through the accessors.
 * Continuous forces and torques are gathered in fields for the world's step, while impulses change
 * the velocity at once. Changes of mass, gravity use or kinematic state have the world rebuild the
 * Bullet body.
 */
#include "engine/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/object.h"

namespace sk {
using namespace physics_detail;

namespace {
bool Simulated(const Rigidbody& rb, const btRigidBody* body) { return body && !rb.isKinematic(); }
}  // namespace

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() {
    // Out of every world by now (LeaveSystems ran): what is kept belongs to no one else.
    delete keptBody_;
    delete keptCompound_;
}

void Rigidbody::JoinSystems() {
    if (body_) return;
    world_ = PhysicsWorld::ForComponent(*this);
    if (world_) world_->AddBody(*this);
}

void Rigidbody::LeaveSystems() {
    if (world_ && body_) world_->RemoveBody(*this);
}

Vec3 Rigidbody::velocity() const {
    return Simulated(*this, body_) ? ToVec(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (Simulated(*this, body_)) {
        body_->setLinearVelocity(ToBt(v));
        body_->activate(true);
    } else {
        velocity_ = v;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    return Simulated(*this, body_) ? ToVec(body_->getAngularVelocity()) : angularVelocity_;
}

// Scales the whole vector, so the axis of spin is kept: with a limit of 5, (6, 0, 8) of length 10
// becomes (3, 0, 4).
void Rigidbody::ClampAngular(Vec3& w) const {
    const float len = glm::length(w);
    if (len > maxAngularVelocity_ && len > 0) w *= maxAngularVelocity_ / len;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    Vec3 c = w;
    ClampAngular(c);
    if (Simulated(*this, body_)) {
        body_->setAngularVelocity(ToBt(c));
        body_->activate(true);
    } else {
        angularVelocity_ = c;
    }
}

void Rigidbody::SetKinematic(bool on) {
    if (kinematic_ == on) return;
    if (on) {
        // Stops where it is.
        velocity_ = Vec3(0);
        angularVelocity_ = Vec3(0);
    }
    // Loads gathered under the old mode are dropped, whichever way the switch goes.
    force_ = torque_ = angularAccel_ = Vec3(0);
    kinematic_ = on;
    if (world_ && body_) world_->RebuildBody(*this);
}

void Rigidbody::SetUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    if (world_ && body_) world_->RebuildBody(*this);
}

void Rigidbody::SetMass(float m) {
    // Bullet takes a mass of 0 as immovable, and AddForce divides by the mass, so it stays above
    // zero.
    m = std::max(m, 1e-7f);
    if (m == mass_) return;
    if (Simulated(*this, body_)) {
        // The fields are stale while Bullet simulates the body, so the live motion is copied into
        // them before the rebuild.
        velocity_ = velocity();
        angularVelocity_ = angularVelocity();
    }
    mass_ = m;
    if (world_ && body_) world_->RebuildBody(*this);
}

void Rigidbody::SetMaxAngularVelocity(float w) {
    maxAngularVelocity_ = std::max(0.0f, w);
    // Setting the present spin again applies the new limit to it now.
    SetAngularVelocity(angularVelocity());
}

// Any drag from 0 up; a negative one (or NaN) is none. The world applies it each step.
void Rigidbody::SetDrag(float d) { drag_ = d > 0 ? d : 0.0f; }

void Rigidbody::SetAngularDrag(float d) { angularDrag_ = d > 0 ? d : 0.0f; }

// For a mass of 2, an f of 10 adds 10 to the gathered force as Force and 20 as Acceleration; it
// adds 5 to the velocity as Impulse and 10 as VelocityChange.
void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
    if (kinematic_) return;
    switch (mode) {
    case ForceMode::Force: force_ += f; break;
    case ForceMode::Acceleration: force_ += f * mass_; break;
    case ForceMode::Impulse: SetVelocity(velocity() + f / mass_); break;
    case ForceMode::VelocityChange: SetVelocity(velocity() + f); break;
    }
    // A gathered force has not touched the Bullet body yet, and a sleeping one would not be moved
    // by the step.
    if (body_) body_->activate(true);
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
    if (kinematic_) return;
    switch (mode) {
    case ForceMode::Force: torque_ += t; break;
    // Kept apart from torque_, since turning it into a torque takes the inertia.
    case ForceMode::Acceleration: angularAccel_ += t; break;
    case ForceMode::Impulse:
        // The inertia comes from the colliders, so this needs the body in the world.
        if (body_) SetAngularVelocity(angularVelocity() + ToVec(body_->getInvInertiaTensorWorld() * ToBt(t)));
        break;
    case ForceMode::VelocityChange: SetAngularVelocity(angularVelocity() + t); break;
    }
    if (body_) body_->activate(true);
}

Vec3 Rigidbody::position() const {
    return body_ ? ToVec(body_->getWorldTransform().getOrigin()) : transform().position();
}

Quat Rigidbody::rotation() const {
    return body_ ? ToQuat(body_->getWorldTransform().getRotation()) : transform().rotation();
}

bool Rigidbody::IsSleeping() const {
    // A body that Bullet only wants to deactivate still counts as awake.
    return body_ && inDynamics_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (body_) body_->activate(true);
}

}  // namespace sk
