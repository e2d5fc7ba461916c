// Body sync: the Bullet side of rigid bodies and colliders (made, rebuilt, removed), and each
// step's traffic between the scene's transforms and Bullet's poses.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"
#include "engine/scene/object.h"

namespace sk {
using namespace physics_detail;

// ---- bodies ----------------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.body_) return;
    // A body that was here before takes back its compound and its Bullet body, the body made
    // again in place: it starts as a new one would, with nothing left of its last stay.
    rb.compound_ = rb.keptCompound_ ? rb.keptCompound_ : new btCompoundShape();
    rb.keptCompound_ = nullptr;
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, rb.compound_, btVector3(1, 1, 1));
    info.m_startWorldTransform = ToBt(rb.transform().position(), rb.transform().rotation());
    if (rb.keptBody_) {
        rb.keptBody_->~btRigidBody();
        rb.body_ = new (rb.keptBody_) btRigidBody(info);
        rb.keptBody_ = nullptr;
    } else {
        rb.body_ = new btRigidBody(info);
    }
    // No user pointer: on a Bullet object it is always the Collider whose volume that object
    // is, and a body's object is the compound of several (see ColliderOf).
    rb.body_->setLinearVelocity(ToBt(rb.velocity_));
    rb.body_->setAngularVelocity(ToBt(rb.angularVelocity_));
    bodies_.Join(rb);
    // Room for every body's pose write in one step, kept from the most bodies so far.
    if (nestedWrites_.capacity() < bodies_.size()) nestedWrites_.reserve(2 * bodies_.size());
    rb.seenVersion_ = rb.transform().version();
    rb.force_ = rb.torque_ = rb.angularAccel_ = Vec3(0);
    RebuildBody(rb);
    // Colliders below that were static or belonged to a body further up now move with this one.
    RefreshSubtree(rb.gameObject());
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (!rb.body_) return;
    if (!rb.kinematic_) {
        rb.velocity_ = ToVec(rb.body_->getLinearVelocity());
        rb.angularVelocity_ = ToVec(rb.body_->getAngularVelocity());
    }
    DropJoints(rb);
    if (rb.inDynamics_) {
        WakeAround(*rb.body_);
        impl_->dynamics.removeRigidBody(rb.body_);
    }
    rb.inDynamics_ = false;
    rb.keptBody_ = rb.body_;
    rb.keptCompound_ = rb.compound_;
    rb.body_ = nullptr;
    rb.compound_ = nullptr;
    bodies_.Leave(rb);
    // Its colliders fall back to the next body up, or become static. The list is borrowed
    // (a refresh may come back here through another body) and handed back with its capacity.
    std::vector<Collider*> orphans;
    orphans.swap(orphans_);
    orphans.clear();
    for (Collider* c : colliders_)
        if (c->body_ == &rb) orphans.push_back(c);
    for (Collider* c : orphans) RefreshCollider(*c);
    if (orphans.capacity() > orphans_.capacity()) orphans.swap(orphans_);
}

void PhysicsWorld::RebuildBody(Rigidbody& rb) {
    if (!rb.body_) return;
    btRigidBody* body = rb.body_;
    if (!rb.kinematic_ && !body->isKinematicObject()) {
        // Staying dynamic: carry on from where it is going.
        rb.velocity_ = ToVec(body->getLinearVelocity());
        rb.angularVelocity_ = ToVec(body->getAngularVelocity());
    }
    DropJoints(rb);  // they hold again on the rebuilt body before the next step
    if (rb.inDynamics_) {
        WakeAround(*body);  // it may come back smaller, or not at all
        impl_->dynamics.removeRigidBody(body);
    }
    rb.inDynamics_ = false;

    // The compound holds the solid colliders; triggers only shape the inertia. It is emptied
    // and filled again (the body is out of the dynamics world, so nothing holds its children).
    btCompoundShape* compound = rb.compound_;
    for (int i = compound->getNumChildShapes() - 1; i >= 0; --i) compound->removeChildShapeByIndex(i);
    compound->recalculateLocalAabb();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    int attached = 0;
    btCollisionShape* only = nullptr;
    float smallest = BT_LARGE_FLOAT;
    for (Collider* c : colliders_) {
        if (c->body_ != &rb) continue;
        const btTransform local = ToBt(c->bodyLocalPos_, c->bodyLocalRot_);
        btVector3 a, b;
        c->btShape_->getAabb(local, a, b);
        lo.setMin(a);
        hi.setMax(b);
        ++attached;
        only = c->btShape_;
        c->compoundIndex_ = -1;
        if (!c->trigger_) {
            c->compoundIndex_ = compound->getNumChildShapes();
            compound->addChildShape(local, c->btShape_);
            Vec3 half;
            float r, seg;
            c->ScaledSize(half, r, seg);
            const float extent = c->shape() == Collider::Shape::Box ? std::min({half.x, half.y, half.z}) : r;
            smallest = std::min(smallest, extent);
        }
    }
    // Bullet's continuous collision only sweeps convex shapes: a lone solid collider at the
    // body's origin stands for the body itself.
    btCollisionShape* bodyShape = compound;
    if (compound->getNumChildShapes() == 1) {
        const btTransform& ct = compound->getChildTransform(0);
        if (ct.getOrigin().length2() < 1e-12f && ct.getRotation().angleShortestPath(btQuaternion::getIdentity()) < 1e-5f)
            bodyShape = compound->getChildShape(0);
    }
    body->setCollisionShape(bodyShape);

    btVector3 inertia(0, 0, 0);
    if (!rb.kinematic_) {
        if (attached == 1) {
            only->calculateLocalInertia(rb.mass_, inertia);
        } else if (attached > 1) {
            const btVector3 e = hi - lo;
            inertia = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(),
                                e.x() * e.x() + e.y() * e.y()) * (rb.mass_ / 12.0f);
        } else {
            const float i = 0.1f * rb.mass_;  // a solid sphere of radius 0.5
            inertia = btVector3(i, i, i);
        }
        for (int k = 0; k < 3; ++k)
            if (inertia[k] <= 0) inertia[k] = 1e-6f;
    }
    body->setMassProps(rb.kinematic_ ? 0 : rb.mass_, inertia);
    body->setDamping(0, 0);  // drag is applied by Integrate: Bullet's damping tops out at a standstill
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->setFlags(rb.useGravity_ ? 0 : BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(rb.useGravity_ && !rb.kinematic_ ? ToBt(gravity_) : btVector3(0, 0, 0));
    body->forceActivationState(rb.kinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body->setDeactivationTime(0);
    body->updateInertiaTensor();
    if (rb.kinematic_) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body->setLinearVelocity(ToBt(rb.velocity_));
        body->setAngularVelocity(ToBt(rb.angularVelocity_));
    }
    // Continuous collision for fast solid bodies.
    if (!rb.kinematic_ && compound->getNumChildShapes() > 0) {
        body->setCcdMotionThreshold(smallest * 0.5f);
        body->setCcdSweptSphereRadius(smallest * 0.5f);
    } else {
        body->setCcdMotionThreshold(0);
    }
    if (compound->getNumChildShapes() > 0) {
        const int layer = LayerOf(rb);
        impl_->dynamics.addRigidBody(body, static_cast<int>(1u << layer), static_cast<int>(matrix_[layer]));
        rb.inDynamics_ = true;
        rb.dynLayer_ = layer;
        jointsWaiting_ = true;
    }
}

// ---- colliders -------------------------------------------------------------------------------

namespace {
// A collision object as new, made again in place in the memory of one kept from before.
btCollisionObject* MakeCollisionObject(btCollisionObject*& kept) {
    if (!kept) return new btCollisionObject();
    btCollisionObject* o = kept;
    kept = nullptr;
    o->~btCollisionObject();
    return new (o) btCollisionObject();
}
}  // namespace

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.inWorld()) return;
    // The nearest body up the hierarchy that is in the world.
    Rigidbody* body = nullptr;
    for (Transform* t = &c.transform(); t && !body; t = t->parent())
        for (const auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->body_ && !rb->IsDestroyed()) {
                body = rb;
                break;
            }

    Vec3 half;
    float radius, halfSeg;
    c.ScaledSize(half, radius, halfSeg);
    c.builtScale_ = c.transform().lossyScale();
    c.builtHalf_ = half;
    c.builtRadius_ = radius;
    c.builtHalfSegment_ = halfSeg;
    btCollisionShape* shape = nullptr;
    if (c.keptShape_) {
        // The shape it had last time serves while nothing about it changed.
        if (half == c.keptHalf_ && radius == c.keptRadius_ && halfSeg == c.keptHalfSegment_ &&
            c.direction_ == c.keptDirection_)
            shape = c.keptShape_;
        else
            delete c.keptShape_;
        c.keptShape_ = nullptr;
    }
    c.keptHalf_ = half;
    c.keptRadius_ = radius;
    c.keptHalfSegment_ = halfSeg;
    c.keptDirection_ = c.direction_;
    if (!shape) switch (c.shape()) {
    case Collider::Shape::Box: {
        auto* box = new btBoxShape(ToBt(glm::max(half, Vec3(1e-4f))));
        box->setMargin(std::min(0.01f, std::max(1e-4f, std::min({half.x, half.y, half.z}) * 0.1f)));
        shape = box;
        break;
    }
    case Collider::Shape::Sphere: shape = new btSphereShape(std::max(radius, 1e-4f)); break;
    case Collider::Shape::Capsule: {
        const float r = std::max(radius, 1e-4f), h = halfSeg * 2;
        const int axis = c.direction_;
        if (axis == 0) shape = new btCapsuleShapeX(r, h);
        else if (axis == 2) shape = new btCapsuleShapeZ(r, h);
        else shape = new btCapsuleShape(r, h);
        break;
    }
    }
    c.btShape_ = shape;

    Vec3 pos;
    Quat rot;
    c.WorldCentre(pos, rot);
    const btTransform pose = ToBt(pos, rot);
    auto* q = MakeCollisionObject(c.keptQuery_);
    q->setCollisionShape(shape);
    q->setWorldTransform(pose);
    q->setUserPointer(&c);
    q->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    SetQueryResting(*q, !body);
    c.queryObject_ = q;
    c.body_ = body;
    colliders_.Join(c);
    // A crowd's touching pairs (and the pairs a step finds new) are about one per collider: the
    // pair lists keep room for twice that, taken as colliders join, not as a step finds more
    // pairs than ever. (The list being dispatched takes its room in Dispatch, where it is empty:
    // a collider may join from inside a trigger callback.)
    if (current_.capacity() < colliders_.size()) {
        const size_t room = 2 * colliders_.size();
        for (auto* pairs : {&current_, &previous_, &entered_}) pairs->reserve(room);
    }
    c.seenVersion_ = c.transform().version();
    c.queryLayer_ = LayerOf(c);
    c.queryMatrix_ = matrix_[c.queryLayer_];
    c.hasPrev_ = false;
    impl_->query.addCollisionObject(q, QueryGroup(c.queryLayer_), static_cast<int>(c.queryMatrix_));
    if (!body) {
        btVector3 lo, hi;
        shape->getAabb(pose, lo, hi);
        impl_->StaticChanged(c.queryLayer_);
        c.rayProxy_ = impl_->staticRays.createProxy(lo, hi, shape->getShapeType(), q, QueryGroup(c.queryLayer_),
                                                    static_cast<int>(c.queryMatrix_), &impl_->queryDispatcher);
    }

    if (body) {
        const Transform& bt = body->transform();
        const Quat inv = glm::inverse(bt.rotation());
        c.bodyLocalRot_ = glm::normalize(inv * rot);
        c.bodyLocalPos_ = inv * (pos - bt.position());
        RebuildBody(*body);
    } else if (!c.trigger_) {
        auto* s = MakeCollisionObject(c.keptStatic_);
        s->setCollisionShape(shape);
        s->setWorldTransform(pose);
        s->setUserPointer(&c);
        s->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        c.staticObject_ = s;
        const int layer = LayerOf(c);
        impl_->dynamics.addCollisionObject(s, static_cast<int>(1u << layer), static_cast<int>(matrix_[layer]));
    }
}

void PhysicsWorld::RemoveCollider(Collider& c, bool forgetPairs) {
    if (!c.inWorld()) return;
    if (c.rayProxy_) {
        impl_->StaticChanged(c.queryLayer_);
        impl_->staticRays.destroyProxy(c.rayProxy_, &impl_->queryDispatcher);
        c.rayProxy_ = nullptr;
    }
    impl_->query.removeCollisionObject(c.queryObject_);
    c.keptQuery_ = c.queryObject_;
    c.queryObject_ = nullptr;
    if (c.staticObject_) {
        WakeAround(*c.staticObject_);
        impl_->dynamics.removeCollisionObject(c.staticObject_);
        delete c.keptStatic_;
        c.keptStatic_ = c.staticObject_;
        c.staticObject_ = nullptr;
    }
    colliders_.Leave(c);
    if (Rigidbody* body = c.body_) {
        c.body_ = nullptr;
        RebuildBody(*body);  // drops the shape from its compound before the shape goes
    }
    c.keptShape_ = c.btShape_;  // out of every Bullet object now
    c.btShape_ = nullptr;
    c.compoundIndex_ = -1;
    if (forgetPairs) ForgetPairs(c);
}

void PhysicsWorld::RefreshCollider(Collider& c) {
    if (!c.inWorld()) return;
    RemoveCollider(c, false);
    AddCollider(c);
}

void PhysicsWorld::RefreshSubtree(GameObject& root) {
    // Borrowed like RemoveBody's list: a refresh may come back here.
    std::vector<Collider*> list;
    list.swap(subtree_);
    list.clear();
    root.GetComponentsInChildren<Collider>(list);
    for (Collider* c : list)
        if (c->inWorld()) RefreshCollider(*c);
    if (list.capacity() > subtree_.capacity()) list.swap(subtree_);
}

// ---- the step's traffic --------------------------------------------------------------------

void PhysicsWorld::PushTransforms() {
    btDiscreteDynamicsWorld& dyn = impl_->dynamics;
    for (Rigidbody* rb : bodies_) {
        rb->teleported_ = false;
        const Transform& t = rb->transform();
        // A version is a walk up the hierarchy: read once.
        if (const uint64_t v = t.version(); v != rb->seenVersion_) {
            rb->seenVersion_ = v;
            const btTransform pose = ToBt(t.position(), t.rotation());
            rb->body_->setWorldTransform(pose);
            rb->body_->setInterpolationWorldTransform(pose);
            if (!rb->kinematic_) {
                rb->teleported_ = true;
                rb->body_->activate(true);
            }
            if (rb->inDynamics_) {
                // What rested on it where it was, and what it lands on.
                WakeAround(*rb->body_);
                dyn.updateSingleAabb(rb->body_);
                WakeAround(*rb->body_);
            }
        }
        if (rb->inDynamics_ && rb->dynLayer_ != LayerOf(*rb)) {
            // The object's layer (or the matrix) changed: re-enter with the new filter, awake,
            // with what rests on it awake too, as either may now pass through the other.
            const int layer = LayerOf(*rb);
            const btBroadphaseProxy* proxy = rb->body_->getBroadphaseHandle();
            if (proxy->m_collisionFilterGroup != static_cast<int>(1u << layer) ||
                proxy->m_collisionFilterMask != static_cast<int>(matrix_[layer])) {
                WakeAround(*rb->body_);
                rb->body_->activate(true);
                dyn.removeRigidBody(rb->body_);
                dyn.addRigidBody(rb->body_, static_cast<int>(1u << layer), static_cast<int>(matrix_[layer]));
            }
            rb->dynLayer_ = layer;
        }
    }
    std::vector<Collider*>& rebuild = rebuild_;
    rebuild.clear();
    for (Collider* c : colliders_) {
        if (c->staticObject_) {
            const btBroadphaseProxy* proxy = c->staticObject_->getBroadphaseHandle();
            const int layer = LayerOf(*c);
            if (proxy->m_collisionFilterGroup != static_cast<int>(1u << layer) ||
                proxy->m_collisionFilterMask != static_cast<int>(matrix_[layer])) {
                rebuild.push_back(c);  // its object moved to another layer, or the matrix changed
                continue;
            }
        }
        if (c->queryLayer_ != LayerOf(*c) || c->queryMatrix_ != matrix_[c->queryLayer_]) {
            rebuild.push_back(c);  // its pairs were filtered for another layer or matrix row
            continue;
        }
        const Transform& t = c->transform();
        const uint64_t v = t.version();
        if (v == c->seenVersion_) continue;
        c->seenVersion_ = v;
        if (t.lossyScale() != c->builtScale_) {
            rebuild.push_back(c);
            continue;
        }
        Vec3 pos;
        Quat rot;
        c->WorldCentre(pos, rot);
        Rigidbody* rb = c->body_;
        if (rb) {
            // The body's pose is current in Bullet here; did the collider move on it?
            const btTransform& bp = rb->body_->getWorldTransform();
            const Quat inv = glm::inverse(ToQuat(bp.getRotation()));
            const Vec3 lp = inv * (pos - ToVec(bp.getOrigin()));
            const Quat lr = glm::normalize(inv * rot);
            if (glm::length(lp - c->bodyLocalPos_) > 1e-5f || Math::Angle(lr, c->bodyLocalRot_) > 1e-3f) {
                c->bodyLocalPos_ = lp;
                c->bodyLocalRot_ = lr;
                if (c->compoundIndex_ >= 0) {
                    if (rb->body_->getCollisionShape() != rb->compound_) {
                        RebuildBody(*rb);  // no longer at the body's origin
                    } else {
                        rb->compound_->updateChildTransform(c->compoundIndex_, ToBt(lp, lr));
                        if (rb->inDynamics_) {
                            WakeAround(*rb->body_);
                            dyn.updateSingleAabb(rb->body_);
                            WakeAround(*rb->body_);
                        }
                    }
                }
            }
        }
        const btTransform pose = ToBt(pos, rot);
        c->queryObject_->setWorldTransform(pose);
        impl_->query.updateSingleAabb(c->queryObject_);
        if (c->rayProxy_) {
            btVector3 lo, hi;
            c->btShape_->getAabb(pose, lo, hi);
            impl_->staticRays.setAabb(c->rayProxy_, lo, hi, &impl_->queryDispatcher);
            impl_->StaticChanged(c->queryLayer_);
        }
        if (c->staticObject_) {
            WakeAround(*c->staticObject_);
            c->staticObject_->setWorldTransform(pose);
            dyn.updateSingleAabb(c->staticObject_);
            WakeAround(*c->staticObject_);
        }
        if (rb && rb->teleported_) c->hasPrev_ = false;
    }
    for (Collider* c : rebuild) RefreshCollider(*c);
}

void PhysicsWorld::Integrate(float dt) {
    const btVector3 g = ToBt(gravity_);
    for (Rigidbody* rb : bodies_) {
        if (rb->kinematic_) continue;
        btRigidBody* body = rb->body_;
        Vec3 v = ToVec(body->getLinearVelocity());
        Vec3 w = ToVec(body->getAngularVelocity());
        const bool pushed = rb->force_ != Vec3(0) || rb->torque_ != Vec3(0) || rb->angularAccel_ != Vec3(0);
        if (pushed) {
            v += rb->force_ * (dt / rb->mass_);
            w += ToVec(body->getInvInertiaTensorWorld() * ToBt(rb->torque_)) * dt;
            w += rb->angularAccel_ * dt;
            rb->force_ = rb->torque_ = rb->angularAccel_ = Vec3(0);
            body->activate(true);
        }
        // Drag: the velocity is divided by (1 + drag·dt) each step, before gravity.
        if (rb->drag_ > 0) v *= 1.0f / (1.0f + rb->drag_ * dt);
        if (rb->angularDrag_ > 0) w *= 1.0f / (1.0f + rb->angularDrag_ * dt);
        rb->ClampAngular(w);
        body->setLinearVelocity(ToBt(v));
        body->setAngularVelocity(ToBt(w));
        if (!rb->inDynamics_) {
            // A body of triggers only meets nothing solid: Bullet's integrator, on its own.
            if (rb->useGravity_) body->setLinearVelocity(body->getLinearVelocity() + g * dt);
            btTransform next;
            body->predictIntegratedTransform(dt, next);
            body->proceedToTransform(next);
        }
    }
    // Where the colliders on moving bodies were before the step, for the sweep.
    for (Collider* c : colliders_) {
        if (!c->body_ || c->body_->kinematic_) continue;
        const btTransform& t = c->queryObject_->getWorldTransform();
        c->prevPos_ = ToVec(t.getOrigin());
        c->prevRot_ = ToQuat(t.getRotation());
        if (c->body_->teleported_) c->hasPrev_ = false;
        else c->hasPrev_ = true;
    }
    impl_->dynamics.stepSimulation(dt, 0, dt);
}

void PhysicsWorld::WritePose(Rigidbody& rb) {
    const btTransform& pose = rb.body_->getWorldTransform();
    rb.transform().SetPositionAndRotation(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
    rb.seenVersion_ = rb.transform().version();
}

void PhysicsWorld::PullTransforms() {
    sleepers_ = 0;
    for (Rigidbody* rb : bodies_) {
        if (rb->kinematic_) continue;
        btRigidBody* body = rb->body_;
        if (rb->inDynamics_ && !body->isActive()) {
            ++sleepers_;
            continue;  // asleep: nothing moved
        }
        Vec3 w = ToVec(body->getAngularVelocity());
        const float len = glm::length(w);
        if (len > rb->maxAngularVelocity_) {
            rb->ClampAngular(w);
            body->setAngularVelocity(ToBt(w));
        }
        if (const Transform* up = rb->transform().parent()) {
            int depth = 1;
            for (up = up->parent(); up; up = up->parent()) ++depth;
            nestedWrites_.push_back({depth, rb});
            continue;
        }
        WritePose(*rb);
    }
    if (!nestedWrites_.empty()) {
        // Bodies inside other objects write after those above them (a rig's bones, a ragdoll
        // built on one): a parent's write carries its children along, so a child's own pose
        // must come last, and only then is the version it shows its own.
        std::sort(nestedWrites_.begin(), nestedWrites_.end(),
                  [](const NestedWrite& a, const NestedWrite& b) { return a.depth < b.depth; });
        for (const NestedWrite& n : nestedWrites_) WritePose(*n.body);
        nestedWrites_.clear();
    }
    for (Collider* c : colliders_) {
        Rigidbody* rb = c->body_;
        if (!rb || rb->kinematic_) continue;
        if (rb->inDynamics_ && !rb->body_->isActive()) continue;
        const btTransform pose = rb->body_->getWorldTransform() * ToBt(c->bodyLocalPos_, c->bodyLocalRot_);
        c->queryObject_->setWorldTransform(pose);
        impl_->query.updateSingleAabb(c->queryObject_);
        c->seenVersion_ = c->transform().version();
    }
}

}  // namespace sk
