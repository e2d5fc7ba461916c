// Triggers: which pairs of colliders overlap after each step (swept for fast movers), which of
// them began to, and the OnTriggerEnter deliveries.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <iterator>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace sk {
using namespace physics_detail;

void PhysicsWorld::ForgetPairs(const Collider& c) {
    previous_.erase(std::remove_if(previous_.begin(), previous_.end(),
                                   [&c](const Pair& p) { return p.a == &c || p.b == &c; }),
                    previous_.end());
}

namespace {
// Gathers every collider a moving collider's sweep touches.
struct SweepGather : btCollisionWorld::ConvexResultCallback {
    const Collider* self = nullptr;
    const PhysicsWorld* world = nullptr;
    std::vector<const Collider*>* out = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // The layer matrix first, from the proxy alone.
        if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask) || !(m_collisionFilterGroup & proxy->m_collisionFilterMask))
            return false;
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
    // The narrow phase of the trigger world: Bullet's contact manifolds at the poses after the
    // step, for the pairs the layer matrix lets in (of which only those that may report count).
    btCollisionDispatcher& d = impl_->queryDispatcher;
    d.dispatchAllCollisionPairs(impl_->queryBroadphase.getOverlappingPairCache(), impl_->query.getDispatchInfo(), &d);
    for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        Collider* a = ColliderOf(m->getBody0());
        Collider* b = ColliderOf(m->getBody1());
        if (!a || !b || !MayTrigger(*a, *b) || !LayersInteract(LayerOf(*a), LayerOf(*b))) continue;
        for (int k = 0; k < m->getNumContacts(); ++k)
            if (m->getContactPoint(k).getDistance() <= 0) {
                AddCurrent(a, b);
                break;
            }
    }
    // Fast movers: everything between the pose before the step and the pose after it.
    SweepGather gather;
    TriggerBroadphase& tree = impl_->queryBroadphase;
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
        gather.m_collisionFilterGroup = QueryGroup(c->queryLayer_);
        gather.m_collisionFilterMask = static_cast<int>(c->queryMatrix_);
        gather.m_closestHitFraction = 1;
        // The crowds the collider's layer never meets are not walked.
        const TriggerBroadphase::RayGroups only(tree, gather.m_collisionFilterMask);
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
    // The two lists trade storage each step: the one that will gather the next step's new
    // pairs gets the same room (it is empty here; callbacks below may add colliders).
    if (dispatching_.capacity() < entered_.capacity()) dispatching_.reserve(entered_.capacity());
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
