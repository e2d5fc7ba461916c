// Sleeping and waking: Bullet puts resting bodies to sleep, but wakes nothing when what they
// rest on goes, moves or changes its filter; the world does, before each such change.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_world.h"
#include "engine/physics/world_impl.h"

namespace sk {

namespace {
struct WakeSleepers : btBroadphaseAabbCallback {
    const btCollisionObject* self = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other != self && !other->isStaticOrKinematicObject() && !other->isActive()) other->activate(true);
        return true;  // all of them
    }
};
}  // namespace

void PhysicsWorld::WakeAround(const btCollisionObject& o) {
    if (sleepers_ == 0) return;
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return;
    // Resting contacts sit within Bullet's contact margins; a few centimetres more is plenty.
    const btVector3 grow(0.05f, 0.05f, 0.05f);
    WakeSleepers wake;
    wake.self = &o;
    impl_->broadphase.aabbTest(proxy->m_aabbMin - grow, proxy->m_aabbMax + grow, wake);
}

}  // namespace sk
