// Triggers: which pairs of colliders overlap after each step (swept for fast movers), which of
// them began to, and the OnTriggerEnter deliveries.
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <iterator>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace sk {
using namespace physics_detail;

namespace {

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

void PhysicsWorld::ForgetPairs(const Collider& c) {
    previous_.erase(std::remove_if(previous_.begin(), previous_.end(),
                                   [&c](const Pair& p) { return p.a == &c || p.b == &c; }),
                    previous_.end());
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

}  // namespace sk
