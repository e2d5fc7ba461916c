// The blob shadow under a unit: a disc laid on the stage's still floor or structure that a ray
// along the stage light meets below the caster (Physics::RaycastStatic: moving bodies, enemies
// among them, catch no shadow), or held flat under it on an enemy it clings to. Owned by the unit's component;
// the shadow object itself belongs to the unit's tree.
#pragma once

#include <concepts>
#include <cstdint>

#include "engine/base/math.h"
#include "engine/scene/object.h"

namespace sk::game {

class BlobShadow {
public:
    // The next Update casts, whatever moved: the start of a new use of a pooled unit.
    void Reset() {
        age_ = kMaxAge;
        held_ = false;
    }
    // The direction shadows are cast along: the stage light's forward (straight down without one).
    static Vec3 LightDirection();
    // Places `shadow` for a caster at `from`, cast along `dir`. A caster that has hardly moved
    // keeps its shadow for a few frames: a crowd of a thousand standing or clinging fighters
    // would otherwise cast a thousand rays every frame for the same answers.
    void Update(GameObject* shadow, const Vec3& from, const Vec3& dir);
    // The same, with the caster's point asked of `from()` only when it is needed: a shadow held
    // flat on an enemy stays as it is while the caster is not moved off (its holder's own pose
    // and parent unchanged), for as many frames as a still caster's, without asking.
    template <class From>
        requires std::invocable<From&>
    void Update(GameObject* shadow, From&& from, const Vec3& dir) {
        if (held_ && shadow && ++age_ < kMaxAge) {
            const Transform* holder = shadow->transform().parent();
            if (holder && holder->localVersion() == heldStamp_) return;
        }
        Update(shadow, static_cast<const Vec3&>(from()), dir);
    }

private:
    static constexpr int kMaxAge = 8;  // frames a still caster's shadow may go without a ray
    int age_ = kMaxAge;
    Vec3 from_{0}, dir_{0};
    bool held_ = false;        // laid flat on an enemy at the last placing
    uint64_t heldStamp_ = 0;   // the holder's localVersion() then
};

}  // namespace sk::game
