// What the physics world keeps of Bullet, and the small helpers its parts share. Internal to
// the physics module: only its .cpp files include this.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/static_field.h"
#include "engine/physics/trigger_broadphase.h"
#include "engine/scene/object.h"

namespace sk::physics_detail {

// The user pointer of a Bullet object means one thing: the Collider whose volume it is (the
// collider's trigger-and-query object, or its static solid). Rigid bodies have none.
inline Collider* ColliderOf(const btCollisionObject* o) { return o ? static_cast<Collider*>(o->getUserPointer()) : nullptr; }
inline Collider* ColliderOf(const btBroadphaseProxy* p) {
    return p ? ColliderOf(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

inline int LayerOf(const Component& c) { return std::clamp(static_cast<int>(c.gameObject().layer), 0, 31); }

// Pairs that can ever report: a trigger among them, a body among them, not one body.
inline bool MayTrigger(const Collider& a, const Collider& b) {
    if (!a.isTrigger() && !b.isTrigger()) return false;
    Rigidbody* ra = a.attachedRigidbody();
    Rigidbody* rb = b.attachedRigidbody();
    if (!ra && !rb) return false;
    return ra != rb;
}

// Trigger world: the layer matrix is the proxies' group and mask (the object's layer bit and
// its matrix row), so the tree keeps apart the layers the matrix keeps apart without calling
// back (a crowd on one layer fills no cache with pairs of its own); a collider whose layer or
// matrix row changes re-enters. A collider on no body has a resting query object: a pair of
// two such (the stage's floor and structures, gates) never reports, and Bullet's narrow phase
// skips pairs of two resting objects.
inline int QueryGroup(int layer) { return static_cast<int>(1u << layer); }
inline void SetQueryResting(btCollisionObject& o, bool resting) {
    o.forceActivationState(resting ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
}

// The trigger world's narrow phase measures only the pairs that may report (two solids, or two
// volumes of one body, overlap without anyone hearing of it) and whose own boxes overlap: a
// crowd's tree keeps its leaves grown ahead of its flyers, so a pair may stand in the cache
// before its volumes can touch. What such a pair measured before is forgotten: it touches
// nothing now.
inline void TriggerNearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    const Collider* a = ColliderOf(pair.m_pProxy0);
    const Collider* b = ColliderOf(pair.m_pProxy1);
    if (!a || !b || !MayTrigger(*a, *b)) return;
    const btBroadphaseProxy& p = *pair.m_pProxy0;
    const btBroadphaseProxy& q = *pair.m_pProxy1;
    if (TestAabbAgainstAabb2(p.m_aabbMin, p.m_aabbMax, q.m_aabbMin, q.m_aabbMax)) {
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    } else if (pair.m_algorithm) {
        static thread_local btManifoldArray manifolds;
        manifolds.resize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    }
}

// Dynamics world: the layer matrix through group and mask, and no pairs between two
// objects that never move under physics.
struct DynamicsFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return !(o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject());
    }
};

}  // namespace sk::physics_detail

namespace sk {

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    physics_detail::DynamicsFilter dynamicsFilter;

    btCollisionDispatcher queryDispatcher{&config};
    physics_detail::TriggerBroadphase queryBroadphase;
    btCollisionWorld query{&queryDispatcher, &queryBroadphase, &config};
    // The colliders on no body once more, for ray casts only (RaycastStatic): a second proxy
    // of each one's query object. Its pairs are never asked for.
    btDbvtBroadphase staticRays;
    // Height grids over the same colliders, one per layer mask asked for, rebuilt when a
    // collider of its layers came, went or moved (its stamp).
    uint64_t staticStamps[32] = {};
    struct Field {
        uint32_t mask = 0;
        uint64_t stamp = 0;
        physics_detail::StaticField grid;
    };
    std::vector<Field> fields;
    int fieldBuilds = 0;
    uint64_t StampOf(uint32_t mask) const {
        uint64_t s = 0;
        for (int l = 0; l < 32; ++l)
            if (mask & (1u << l)) s += staticStamps[l];
        return s;
    }
    void StaticChanged(int layer) { ++staticStamps[std::clamp(layer, 0, 31)]; }

    Impl() {
        staticRays.m_deferedcollide = true;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&dynamicsFilter);
        // The trigger world's trees take the moves of a step as one batch: a moved box is
        // re-inserted at once, the pairs are found once per step (computeOverlappingPairs),
        // not by a search of the tree for every collider that moved (TriggerBroadphase).
        query.setForceUpdateAllAabbs(false);
        queryDispatcher.setNearCallback(&physics_detail::TriggerNearCallback);
        dynamics.setForceUpdateAllAabbs(false);
    }
};

}  // namespace sk
