// The blob shadow under a unit: a disc laid on the stage's still floor or structure that a ray
// along the stage light meets below the caster (Physics::RaycastStatic: moving bodies, enemies
// among them, catch no shadow), or held flat under it on an enemy it clings to. Owned by the unit's component;
// the shadow object itself belongs to the unit's tree.
#pragma once

#include "engine/base/math.h"

namespace sk {
class GameObject;
}

namespace sk::game {

class BlobShadow {
public:
    // The next Update casts, whatever moved: the start of a new use of a pooled unit.
    void Reset() { age_ = kMaxAge; }
    // Places `shadow` for a caster at `from`. A caster that has hardly moved keeps its shadow for
    // a few frames: a crowd of a thousand standing or clinging fighters would otherwise cast a
    // thousand rays every frame for the same answers.
    void Update(GameObject* shadow, const Vec3& from);

private:
    static constexpr int kMaxAge = 8;  // frames a still caster's shadow may go without a ray
    int age_ = kMaxAge;
    Vec3 from_{0}, dir_{0};
};

}  // namespace sk::game
