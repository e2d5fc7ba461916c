// Scene-wide physics queries and settings, on the current runtime's PhysicsWorld. Without a
// world installed they log a warning once and answer "nothing".
#pragma once

#include <cstdint>

#include "engine/base/math.h"
#include "engine/physics/layers.h"

namespace sk {

class Collider;

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;  // valid until the collider's object goes
};

namespace Physics {
// Every layer but "Ignore Raycast".
inline constexpr uint32_t DefaultRaycastLayers = ~(1u << Layers::IgnoreRaycast);

// The nearest collider (triggers included) on a layer in `layerMask` that the ray from `origin`
// along `direction` meets within `maxDistance`. False, with `hit` cleared, on a miss.
bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
             RaycastHit& hit);
inline bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                    float maxDistance = 1e6f, uint32_t layerMask = DefaultRaycastLayers) {
    return Raycast(origin, direction, maxDistance, layerMask, hit);
}

// Raycast among the colliders on no body only (the stage's floors and structures, gates: what
// physics never moves), through a small tree of their own: the same answer Raycast gives
// for those colliders, without walking past every moving body and sensor of a crowd.
bool RaycastStatic(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                   RaycastHit& hit);

Vec3 gravity();
void SetGravity(const Vec3& g);
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);
}  // namespace Physics

}  // namespace sk
