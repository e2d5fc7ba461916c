// The fighter interface: how the flight, the enemies, the castles and the stage address a
// character once it is no longer just flying. Every character object carries one fighter
// next to its PlayerThrow. Every operation does nothing here; fighters override what they do.
#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace sk { class GameObject; }

namespace sk::game {

class Enemy;

class PlayerBase : public Component {
public:
    // Made ready to be thrown (on the launcher, or as a fresh gate copy).
    virtual void Ready() {}
    // The flight hit `enemy`'s body part `attach`; `forward` points from the flight body to
    // the touched point of that part.
    virtual void Attack(Enemy* /*enemy*/, GameObject* /*attach*/, const Vec3& /*forward*/) {}
    // Came to rest on the ground or a landing place.
    virtual void OnFloor(bool /*moveEnable*/) {}
    // Came down on a castle's landing pad, one that changes fighters into `type` at floor height
    // `y` or (none) an ordinary one. Fighters that can change do so; the rest come to rest.
    virtual void OnLanding(CharacterChangeType /*type*/, float /*y*/) { OnFloor(false); }
    // The flight hit a structure (a wall, a castle block): fighters die at once, the rest come
    // to rest.
    virtual void OnStructure() { OnFloor(false); }
    // Flung by the force `dir` (an enemy shaking off the fighters on it): the ragdoll push of a
    // fighter that has one.
    virtual void Throw(const Vec3& /*dir*/) {}
    // Left the launcher: the jump of a fighter that has one.
    virtual void StartJump() {}
    // An enemy's collider touched one of the character's body colliders.
    virtual void OnEnemy() {}
    virtual void OnWall() {}
    // Leaves play after `delay` seconds.
    virtual void Die(float /*delay*/) {}
    // The ready (true) or not-yet-ready (false) look on the launcher.
    virtual void ShowActive(bool /*enable*/) {}

    bool IsDie() const { return die; }

    bool die = false;  // dying or dead; cleared only by a reset
};

}  // namespace sk::game
