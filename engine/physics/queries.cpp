// Queries: ray casts, and the scenery tree (static colliders and those on kinematic bodies)
// that lets them skip the colliders of moving bodies.
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_math.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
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

}  // namespace

Volume PhysicsWorld::VolumeOf(const Collider& c, const btTransform& t) {
    return VolumeAt(c, t, c.builtHalf_, c.builtRadius_, c.builtHalfSegment_, c.direction_);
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

void PhysicsWorld::UpdateScenery(Collider& c) {
    btVector3 lo, hi;
    c.btShape_->getAabb(c.queryObject_->getWorldTransform(), lo, hi);
    btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    impl_->scenery.update(c.sceneryLeaf_, box, btScalar(0.05));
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
