// Sleeping and waking: Bullet puts resting bodies to sleep, but wakes nothing when what they
// rest on goes, moves or changes its filter; the world does, before each such change.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_world.h"
#include "engine/physics/world_impl.h"

namespace sk {
using namespace physics_detail;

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

}  // namespace sk
