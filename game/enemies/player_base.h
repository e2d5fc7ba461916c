// The fighter interface: how the flight, the enemies, the castles and the stage address a
// character once it is no longer just flying. Every character object carries one fighter
// next to its PlayerThrow. Every operation does nothing here; fighters override what they do.
#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"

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
