#include "engine/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_math.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"
#include "engine/scene/object.h"

namespace sk {
using namespace physics_detail;

namespace {

Volume VolumeAt(const Collider& c, const btTransform& t, const Vec3& half, float radius, float halfSeg, int axis) {
    Volume v;
    v.shape = c.shape();
    v.pos = ToVec(t.getOrigin());
    v.rot = ToQuat(t.getRotation());
    v.halfBox = half;
    v.radius = radius;
    v.halfSegment = halfSeg;
    v.axis = axis;
    return v;
}

struct GjkResult : btDiscreteCollisionDetectorInterface::Result {
    bool hit = false;
    btScalar distance = BT_LARGE_FLOAT;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        hit = true;
        distance = std::min(distance, depth);
    }
};

}  // namespace

Volume PhysicsWorld::VolumeOf(const Collider& c, const btTransform& t) {
    return VolumeAt(c, t, c.builtHalf_, c.builtRadius_, c.builtHalfSegment_, c.direction_);
}

// ---- installation ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime), impl_(std::make_unique<Impl>()), bodies_(&Rigidbody::worldSlot_),
      colliders_(&Collider::worldSlot_), joints_(&Joint::worldSlot_) {
    std::fill(std::begin(matrix_), std::end(matrix_), 0xFFFFFFFFu);
    impl_->dynamics.setGravity(ToBt(gravity_));
    previous_.reserve(256);
    current_.reserve(256);
    entered_.reserve(64);
    receivers_.reserve(32);
    rayStack_.reserve(256);
    wakeStack_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    while (!joints_.empty()) {
        Joint* j = joints_.back();
        RemoveJoint(*j);
        j->world_ = nullptr;
    }
    while (!colliders_.empty()) {
        Collider* c = colliders_.back();
        RemoveCollider(*c, true);
        c->world_ = nullptr;
    }
    while (!bodies_.empty()) {
        Rigidbody* rb = bodies_.back();
        RemoveBody(*rb);
        rb->world_ = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Install(Runtime& runtime) { return *InstallSystem<PhysicsWorld>(runtime, runtime); }

PhysicsWorld* PhysicsWorld::Current() { return CurrentSystem<PhysicsWorld>(); }

namespace {
PhysicsWorld* WarnIfNone(PhysicsWorld* w, const Runtime* rt) {
    static const Runtime* warned = nullptr;
    if (!w && rt != warned) {
        warned = rt;
        Log::Warning("Physics: no PhysicsWorld installed; rigid bodies, colliders and ray casts do nothing");
    }
    return w;
}
}  // namespace

PhysicsWorld* PhysicsWorld::ForComponent() { return WarnIfNone(Current(), Runtime::Current()); }

PhysicsWorld* PhysicsWorld::ForComponent(const Component& c) {
    return WarnIfNone(SystemOf<PhysicsWorld>(c), c.scene().runtime());
}

// ---- settings --------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(const Vec3& g) {
    gravity_ = g;
    impl_->dynamics.setGravity(ToBt(g));
    for (Rigidbody* rb : bodies_)
        if (rb->body_) rb->body_->activate(true);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warning("Physics::IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) +
                     " and " + std::to_string(b));
        return;
    }
    const uint32_t ba = 1u << a, bb = 1u << b;
    if (ignore) {
        matrix_[a] &= ~bb;
        matrix_[b] &= ~ba;
    } else {
        matrix_[a] |= bb;
        matrix_[b] |= ba;
    }
    // Bodies pick up their new masks at the next step; static solids re-enter now. A refresh
    // moves the collider to the end of the list, so the static ones are gathered first.
    for (Rigidbody* rb : bodies_) rb->dynLayer_ = -1;
    std::vector<Collider*> statics;
    for (Collider* c : colliders_)
        if (c->staticObject_) statics.push_back(c);
    for (Collider* c : statics) RefreshCollider(*c);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !LayersInteract(a, b); }

bool PhysicsWorld::LayersInteract(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (matrix_[a] & (1u << b)) != 0;
}

// ---- bodies ----------------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.body_) return;
    rb.compound_ = new btCompoundShape();
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, rb.compound_, btVector3(1, 1, 1));
    info.m_startWorldTransform = ToBt(rb.transform().position(), rb.transform().rotation());
    rb.body_ = new btRigidBody(info);
    rb.body_->setUserPointer(&rb);
    rb.body_->setLinearVelocity(ToBt(rb.velocity_));
    rb.body_->setAngularVelocity(ToBt(rb.angularVelocity_));
    bodies_.Join(rb);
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
    delete rb.body_;
    delete rb.compound_;
    rb.body_ = nullptr;
    rb.compound_ = nullptr;
    bodies_.Leave(rb);
    // Its colliders fall back to the next body up, or become static.
    std::vector<Collider*> orphans;
    for (Collider* c : colliders_)
        if (c->body_ == &rb) orphans.push_back(c);
    for (Collider* c : orphans) RefreshCollider(*c);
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

    // The compound holds the solid colliders; triggers only shape the inertia.
    auto* compound = new btCompoundShape();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    int attached = 0;
    btCollisionShape* only = nullptr;
    float smallest = BT_LARGE_FLOAT;
    for (Collider* c : colliders_) {
        if (c->body_ != &rb) continue;
        SetScenery(*c, rb.kinematic_);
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
    delete rb.compound_;
    rb.compound_ = compound;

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
    switch (c.shape()) {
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
    auto* q = new btCollisionObject();
    q->setCollisionShape(shape);
    q->setWorldTransform(pose);
    q->setUserPointer(&c);
    q->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    q->forceActivationState(DISABLE_DEACTIVATION);
    c.queryObject_ = q;
    c.body_ = body;
    colliders_.Join(c);
    c.seenVersion_ = c.transform().version();
    c.hasPrev_ = false;
    impl_->query.addCollisionObject(q, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    SetScenery(c, !body || body->kinematic_);

    if (body) {
        const Transform& bt = body->transform();
        const Quat inv = glm::inverse(bt.rotation());
        c.bodyLocalRot_ = glm::normalize(inv * rot);
        c.bodyLocalPos_ = inv * (pos - bt.position());
        RebuildBody(*body);
    } else if (!c.trigger_) {
        auto* s = new btCollisionObject();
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
    SetScenery(c, false);
    impl_->query.removeCollisionObject(c.queryObject_);
    delete c.queryObject_;
    c.queryObject_ = nullptr;
    if (c.staticObject_) {
        WakeAround(*c.staticObject_);
        impl_->dynamics.removeCollisionObject(c.staticObject_);
        delete c.staticObject_;
        c.staticObject_ = nullptr;
    }
    colliders_.Leave(c);
    if (Rigidbody* body = c.body_) {
        c.body_ = nullptr;
        RebuildBody(*body);  // drops the shape from its compound before the shape goes
    }
    delete c.btShape_;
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
    std::vector<Collider*> list;
    root.GetComponentsInChildren<Collider>(list);
    for (Collider* c : list)
        if (c->inWorld()) RefreshCollider(*c);
}

void PhysicsWorld::ForgetPairs(const Collider& c) {
    previous_.erase(std::remove_if(previous_.begin(), previous_.end(),
                                   [&c](const Pair& p) { return p.a == &c || p.b == &c; }),
                    previous_.end());
}

void PhysicsWorld::SetScenery(Collider& c, bool on) {
    moversChanged_ = true;
    if (!on) moverLayers_ |= 1u << LayerOf(c);
    if (on == (c.sceneryLeaf_ != nullptr)) return;
    if (on) {
        btVector3 lo, hi;
        c.btShape_->getAabb(c.queryObject_->getWorldTransform(), lo, hi);
        c.sceneryLeaf_ = impl_->scenery.insert(btDbvtVolume::FromMM(lo, hi), &c);
    } else {
        impl_->scenery.remove(c.sceneryLeaf_);
        c.sceneryLeaf_ = nullptr;
    }
}

void PhysicsWorld::WakeAround(const btCollisionObject& o) {
    if (sleepers_ == 0) return;
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return;
    // Resting contacts sit within Bullet's contact margins; a few centimetres more is plenty.
    const btVector3 grow(0.05f, 0.05f, 0.05f);
    const btDbvtVolume box = btDbvtVolume::FromMM(proxy->m_aabbMin - grow, proxy->m_aabbMax + grow);
    for (const btDbvt& set : impl_->broadphase.m_sets) {
        if (!set.m_root) continue;
        wakeStack_.clear();
        wakeStack_.push_back(set.m_root);
        while (!wakeStack_.empty()) {
            const btDbvtNode* n = wakeStack_.back();
            wakeStack_.pop_back();
            if (!Intersect(n->volume, box)) continue;
            if (n->isinternal()) {
                wakeStack_.push_back(n->childs[0]);
                wakeStack_.push_back(n->childs[1]);
                continue;
            }
            auto* other = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(n->data)->m_clientObject);
            if (other != &o && !other->isStaticOrKinematicObject() && !other->isActive()) other->activate(true);
        }
    }
}

void PhysicsWorld::UpdateScenery(Collider& c) {
    btVector3 lo, hi;
    c.btShape_->getAabb(c.queryObject_->getWorldTransform(), lo, hi);
    btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    impl_->scenery.update(c.sceneryLeaf_, box, btScalar(0.05));
}

// ---- the step --------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
    PushTransforms();
    ConnectJoints(dt);
    Integrate(dt);
    CheckJoints();
    PullTransforms();
    FindOverlaps();
    Dispatch();
}

void PhysicsWorld::PushTransforms() {
    btDiscreteDynamicsWorld& dyn = impl_->dynamics;
    for (Rigidbody* rb : bodies_) {
        rb->teleported_ = false;
        const Transform& t = rb->transform();
        if (t.version() != rb->seenVersion_) {
            rb->seenVersion_ = t.version();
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
    moverLayers_ = 0;
    moverLayersVersion_ = LayerField::Version();
    for (Collider* c : colliders_) {
        if (!c->sceneryLeaf_) moverLayers_ |= 1u << LayerOf(*c);
        if (c->staticObject_) {
            const btBroadphaseProxy* proxy = c->staticObject_->getBroadphaseHandle();
            const int layer = LayerOf(*c);
            if (proxy->m_collisionFilterGroup != static_cast<int>(1u << layer) ||
                proxy->m_collisionFilterMask != static_cast<int>(matrix_[layer])) {
                rebuild.push_back(c);  // its object moved to another layer, or the matrix changed
                continue;
            }
        }
        const Transform& t = c->transform();
        if (t.version() == c->seenVersion_) continue;
        c->seenVersion_ = t.version();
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
        if (c->staticObject_) {
            WakeAround(*c->staticObject_);
            c->staticObject_->setWorldTransform(pose);
            dyn.updateSingleAabb(c->staticObject_);
            WakeAround(*c->staticObject_);
        }
        if (c->sceneryLeaf_) UpdateScenery(*c);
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
        const btTransform& pose = body->getWorldTransform();
        rb->transform().SetPositionAndRotation(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
        rb->seenVersion_ = rb->transform().version();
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

bool PhysicsWorld::Overlapping(const Collider& a, const Collider& b) const {
    const btTransform& ta = a.queryObject_->getWorldTransform();
    const btTransform& tb = b.queryObject_->getWorldTransform();
    const Collider* sphere = a.shape() == Collider::Shape::Sphere ? &a : b.shape() == Collider::Shape::Sphere ? &b : nullptr;
    if (sphere) {
        const Collider& other = sphere == &a ? b : a;
        const btTransform& ts = sphere == &a ? ta : tb;
        const btTransform& to = sphere == &a ? tb : ta;
        const float r = sphere->builtRadius_;
        const Vec3 centre = ToVec(ts.getOrigin());
        const Vec3 p = ClosestPoint(VolumeOf(other, to), centre);
        const Vec3 d = p - centre;
        return glm::dot(d, d) <= r * r;
    }
    // Boxes and capsules: GJK, with EPA when they interpenetrate.
    btGjkPairDetector gjk(static_cast<const btConvexShape*>(a.btShape_), static_cast<const btConvexShape*>(b.btShape_),
                          &impl_->simplex, &impl_->epa);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = ta;
    in.m_transformB = tb;
    GjkResult result;
    gjk.getClosestPoints(in, result, nullptr);
    return result.hit && result.distance <= 0;
}

namespace {
// Gathers every collider a moving collider's sweep touches.
struct SweepGather : btCollisionWorld::ConvexResultCallback {
    const Collider* self = nullptr;
    const PhysicsWorld* world = nullptr;
    std::vector<const Collider*>* out = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider* other = ColliderOf(proxy);
        return other && other != self && MayTrigger(*self, *other) &&
               world->LayersInteract(LayerOf(*self), LayerOf(*other));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        if (const Collider* other = ColliderOf(r.m_hitCollisionObject)) out->push_back(other);
        return m_closestHitFraction;  // keep looking: every hit counts, not only the first
    }
};
}  // namespace

void PhysicsWorld::AddCurrent(Collider* a, Collider* b) {
    if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(a->GetInstanceID())) << 32) |
                         static_cast<uint32_t>(b->GetInstanceID());
    current_.push_back(Pair{key, a, b, a->handle(), b->handle()});
}

void PhysicsWorld::FindOverlaps() {
    current_.clear();
    impl_->query.computeOverlappingPairs();
    btBroadphasePairArray& pairs = impl_->queryBroadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        Collider* a = ColliderOf(pairs[i].m_pProxy0);
        Collider* b = ColliderOf(pairs[i].m_pProxy1);
        if (!a || !b || !MayTrigger(*a, *b) || !LayersInteract(LayerOf(*a), LayerOf(*b))) continue;
        if (Overlapping(*a, *b)) AddCurrent(a, b);
    }
    // Fast movers: everything between the pose before the step and the pose after it.
    SweepGather gather;
    gather.world = this;
    gather.out = &swept_;
    for (Collider* c : colliders_) {
        if (!c->hasPrev_ || !c->body_ || c->body_->kinematic_) continue;
        const btTransform& now = c->queryObject_->getWorldTransform();
        const float moved = glm::length(ToVec(now.getOrigin()) - c->prevPos_);
        const Vec3& half = c->builtHalf_;
        const float size = c->shape() == Collider::Shape::Box ? std::min({half.x, half.y, half.z}) : c->builtRadius_;
        if (moved <= size) continue;  // the poses overlap enough that nothing slips between them
        swept_.clear();
        gather.self = c;
        gather.m_closestHitFraction = 1;
        impl_->query.convexSweepTest(static_cast<const btConvexShape*>(c->btShape_), ToBt(c->prevPos_, c->prevRot_),
                                     now, gather);
        for (const Collider* other : swept_) AddCurrent(c, const_cast<Collider*>(other));
    }
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                   current_.end());
    entered_.clear();
    std::set_difference(current_.begin(), current_.end(), previous_.begin(), previous_.end(),
                        std::back_inserter(entered_));
    previous_.swap(current_);
}

void PhysicsWorld::Deliver(Collider& self, Collider& other) {
    receivers_.clear();
    for (const auto& comp : self.gameObject().components())
        if (!comp->IsDestroyed()) receivers_.push_back(comp->handle());
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject())
        for (const auto& comp : rb->gameObject().components())
            if (!comp->IsDestroyed()) receivers_.push_back(comp->handle());
    Scene& scene = self.scene();
    const Handle hs = self.handle(), ho = other.handle();
    for (size_t i = 0; i < receivers_.size(); ++i) {
        // A callback before this one may have switched either side off or destroyed it.
        auto* s = static_cast<Collider*>(scene.ResolveComponent(hs));
        auto* o = static_cast<Collider*>(scene.ResolveComponent(ho));
        if (!s || !o || !s->inWorld() || !o->inWorld()) return;
        if (Component* c = scene.ResolveComponent(receivers_[i])) c->OnTriggerEnter(*o);
    }
}

void PhysicsWorld::Dispatch() {
    if (entered_.empty()) return;
    dispatching_.swap(entered_);
    Scene* scene = &runtime_.scene();  // whichever runtime is current
    for (const Pair& p : dispatching_) {
        auto* a = static_cast<Collider*>(scene->ResolveComponent(p.ha));
        auto* b = static_cast<Collider*>(scene->ResolveComponent(p.hb));
        if (!a || !b || !a->inWorld() || !b->inWorld()) continue;
        Deliver(*a, *b);
        a = static_cast<Collider*>(scene->ResolveComponent(p.ha));
        b = static_cast<Collider*>(scene->ResolveComponent(p.hb));
        if (!a || !b || !a->inWorld() || !b->inWorld()) continue;
        Deliver(*b, *a);
    }
    dispatching_.clear();
}

// ---- ray casts -------------------------------------------------------------------------------

namespace {
// Where the ray enters the box, if it does before `best`.
inline bool SlabEnter(const btDbvtVolume& box, const Vec3& o, const Vec3& inv, float best, float& tEnter) {
    const btVector3& lo = box.Mins();
    const btVector3& hi = box.Maxs();
    float t0 = 0, t1 = best;
    for (int i = 0; i < 3; ++i) {
        float a = (lo[i] - o[i]) * inv[i], b = (hi[i] - o[i]) * inv[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    tEnter = t0;
    return true;
}
}  // namespace

// Walks the broadphase trees front to back and stops at the nearest exact entry: a box
// beyond the best hit so far is never opened.
struct PhysicsWorld::RayWalker {
    Vec3 origin, dir, inv;
    uint32_t mask;
    float best;
    Collider* hit = nullptr;
    Vec3 normal{0};
    std::vector<RayNode>& stack;

    void Walk(const btDbvtNode* root, bool scenery) {
        float t;
        if (!root || !SlabEnter(root->volume, origin, inv, best, t)) return;
        stack.clear();
        stack.push_back({root, t});
        while (!stack.empty()) {
            const RayNode top = stack.back();
            stack.pop_back();
            if (top.t > best) continue;  // a nearer hit came in after it was pushed
            const btDbvtNode* n = top.node;
            if (n->isleaf()) {
                if (scenery) {
                    Leaf(static_cast<Collider*>(n->data));
                } else if (Collider* c = ColliderOf(static_cast<const btBroadphaseProxy*>(n->data));
                           c && !c->sceneryLeaf_) {
                    Leaf(c);  // the scenery's were seen in their own tree
                }
                continue;
            }
            float t0 = 0, t1 = 0;
            const bool in0 = SlabEnter(n->childs[0]->volume, origin, inv, best, t0);
            const bool in1 = SlabEnter(n->childs[1]->volume, origin, inv, best, t1);
            // The nearer child goes on top.
            if (in0 && in1) {
                if (t0 < t1) {
                    stack.push_back({n->childs[1], t1});
                    stack.push_back({n->childs[0], t0});
                } else {
                    stack.push_back({n->childs[0], t0});
                    stack.push_back({n->childs[1], t1});
                }
            } else if (in0) {
                stack.push_back({n->childs[0], t0});
            } else if (in1) {
                stack.push_back({n->childs[1], t1});
            }
        }
    }

    void Leaf(Collider* c) {
        if (!LayerMask::Contains(mask, LayerOf(*c))) return;
        const Volume v = VolumeOf(*c, c->queryObject_->getWorldTransform());
        float t;
        Vec3 n;
        if (RayEnter(v, origin, dir, best, t, n)) {
            best = t;
            hit = c;
            normal = n;
        }
    }
};

bool PhysicsWorld::MoversMayBeOn(uint32_t layerMask) const {
    if (layerMask & moverLayers_) return true;
    // The set is exact as of the last step or look; only a change of colliders or of some
    // object's layer since then makes it worth reading the movers' layers again.
    const uint32_t version = LayerField::Version();
    if (moversChanged_ || version != moverLayersVersion_) {
        uint32_t seen = 0;
        for (const Collider* c : colliders_)
            if (!c->sceneryLeaf_) seen |= 1u << std::clamp(static_cast<int>(c->gameObject().layer), 0, 31);
        moverLayers_ |= seen;
        moversChanged_ = false;
        moverLayersVersion_ = version;
    }
    return (layerMask & moverLayers_) != 0;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit) const {
    hit = RaycastHit{};
    const float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0)) return false;
    const Vec3 dir = direction / len;
    Vec3 inv;
    for (int i = 0; i < 3; ++i) inv[i] = dir[i] == 0 ? 1e30f : 1.0f / dir[i];
    RayWalker ray{origin, dir, inv, layerMask, std::min(maxDistance, 1e6f), nullptr, Vec3(0), rayStack_};
    // Scenery first: the floor and the blocks cut the walk of the moving colliders short, and
    // that walk is skipped when no moving collider is on a layer of the mask.
    ray.Walk(impl_->scenery.m_root, true);
    if (MoversMayBeOn(layerMask)) {
        ray.Walk(impl_->queryBroadphase.m_sets[1].m_root, false);
        ray.Walk(impl_->queryBroadphase.m_sets[0].m_root, false);
    }
    if (!ray.hit) return false;
    hit.collider = ray.hit;
    hit.distance = ray.best;
    hit.point = origin + dir * ray.best;
    hit.normal = ray.normal;
    return true;
}

}  // namespace sk
