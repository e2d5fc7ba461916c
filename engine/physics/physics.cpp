/*
 * Forwards scene-wide physics calls to a PhysicsWorld that is looked up on every call, so no
 * pointer is kept here. Ray casts go through ForComponent, which can log a warning when there is
 * no world; settings go through Current, which stays silent.
 */
#include "engine/physics/physics.h"

#include "engine/physics/physics_world.h"

namespace sk {

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& hit) {
    hit = RaycastHit{};
    PhysicsWorld* w = PhysicsWorld::ForComponent();
    return w && w->Raycast(origin, direction, maxDistance, layerMask, hit);
}

bool Physics::RaycastStatic(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                            RaycastHit& hit) {
    hit = RaycastHit{};
    PhysicsWorld* w = PhysicsWorld::ForComponent();
    return w && w->Raycast(origin, direction, maxDistance, layerMask, hit, true);
}

Vec3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->gravity() : Vec3(0);
}

void Physics::SetGravity(const Vec3& g) {
    // Without a world the value is dropped, not kept for one installed later.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // A layer outside 0..31 reads as ignored when a world exists.
    return w ? w->GetIgnoreLayerCollision(a, b) : false;
}

}  // namespace sk
