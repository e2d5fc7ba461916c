// Queries: ray casts. Bullet's broadphase (the trigger world's, or the tree of colliders on no
// body for RaycastStatic) finds the colliders whose boxes the ray crosses and
// the layer mask filters them; the exact entry into each volume is our own closed-form test
// (collider_math), which Bullet's convex ray cast matches neither in speed nor, on capsules,
// to the millimetre.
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

Volume PhysicsWorld::VolumeOf(const Collider& c, const btTransform& t) {
    Volume v;
    v.shape = c.shape();
    v.pos = ToVec(t.getOrigin());
    v.rot = ToQuat(t.getRotation());
    v.halfBox = c.builtHalf_;
    v.radius = c.builtRadius_;
    v.halfSegment = c.builtHalfSegment_;
    v.axis = c.direction_;
    return v;
}

// The nearest entry among the colliders the broadphase hands over. Candidates come in tree
// order, not by distance, so each is tested against the best entry so far.
struct PhysicsWorld::NearestEntry : btBroadphaseRayCallback {
    Vec3 origin, dir;
    uint32_t mask = 0;
    float best = 0;
    Collider* hit = nullptr;
    Vec3 normal{0};
    bool process(const btBroadphaseProxy* proxy) override {
        Collider* c = ColliderOf(proxy);
        if (!c || !LayerMask::Contains(mask, LayerOf(*c))) return true;
        float t;
        Vec3 n;
        if (RayEnter(VolumeOf(*c, c->queryObject_->getWorldTransform()), origin, dir, best, t, n)) {
            best = t;
            hit = c;
            normal = n;
        }
        return true;
    }
};

int PhysicsWorld::staticGridBuilds() const { return impl_->fieldBuilds; }

const StaticField& PhysicsWorld::StaticGrid(uint32_t layerMask) const {
    const uint64_t stamp = impl_->StampOf(layerMask);
    Impl::Field* field = nullptr;
    for (Impl::Field& f : impl_->fields)
        if (f.mask == layerMask) field = &f;
    if (!field) {
        field = &impl_->fields.emplace_back();
        field->mask = layerMask;
        field->stamp = stamp + 1;
    }
    if (field->stamp != stamp) {
        std::vector<StaticField::Item> items;
        for (Collider* c : colliders_)
            if (c->rayProxy_ && LayerMask::Contains(layerMask, LayerOf(*c)))
                items.push_back({VolumeOf(*c, c->queryObject_->getWorldTransform()), c});
        field->grid.Build(items);
        field->stamp = stamp;
        ++impl_->fieldBuilds;
    }
    return field->grid;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit, bool staticOnly) const {
    hit = RaycastHit{};
    const float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0)) return false;
    NearestEntry ray;
    ray.origin = origin;
    ray.dir = direction / len;
    ray.mask = layerMask;
    ray.best = std::min(maxDistance, 1e6f);
    if (staticOnly && ray.dir.y < 0) {
        float t = 0;
        Vec3 n(0);
        Collider* c = nullptr;
        switch (StaticGrid(layerMask).Cast(origin, ray.dir, ray.best, t, n, c)) {
        case StaticField::Answer::Miss: return false;
        case StaticField::Answer::Hit:
            hit.collider = c;
            hit.distance = t;
            hit.point = origin + ray.dir * t;
            hit.normal = n;
            return true;
        case StaticField::Answer::Unknown: break;
        }
    }
    for (int i = 0; i < 3; ++i) {
        ray.m_rayDirectionInverse[i] = ray.dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / ray.dir[i];
        ray.m_signs[i] = ray.m_rayDirectionInverse[i] < 0;
    }
    ray.m_lambda_max = ray.best;  // in units of length: the direction is of unit length
    const btVector3 none(0, 0, 0);  // a ray, not a swept box
    if (staticOnly)
        impl_->staticRays.rayTest(ToBt(origin), ToBt(origin + ray.dir * ray.best), ray, none, none);
    else  // the crowds of layers outside the mask are not walked
        impl_->queryBroadphase.RayTest(ToBt(origin), ToBt(origin + ray.dir * ray.best), ray, none, none,
                                       static_cast<int>(layerMask));
    if (!ray.hit) return false;
    hit.collider = ray.hit;
    hit.distance = ray.best;
    hit.point = origin + ray.dir * ray.best;
    hit.normal = ray.normal;
    return true;
}

}  // namespace sk
