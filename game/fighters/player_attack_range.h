// The archer. Landing, it walks until the nearest enemy is within 80 % of its range (or shoots
// from where it stands), fires `arrowAmount` arrows at the nearest enemy, one every two seconds
// or so, and leaves play. Thrown straight into an enemy it is lost at once. Lives on the
// character object's root in place of a plain Player.
#pragma once

#include "engine/scene/scene.h"
#include "game/fighters/player.h"

namespace sk::game {

class PlayerAttackRange : public Player {
public:
    // ---- authored ----
    GameObject* weapon = nullptr;  // the bow: a WeaponBow whose firePos is where arrows appear
    Template arrow;                // the arrow to instantiate per shot
    int arrowAmount = 5;           // ≤ 0: shoots until it dies otherwise
    float attackRange = 20;

    // ---- runtime ----
    bool onFloor = false;
    int shotsFired = 0;  // this use; for the report and tests

    void Ready() override;
    void StartAttack() override;
    void OnFloor(bool moveEnable) override;
    void Attack(Enemy* enemy, GameObject* attach, const Vec3& forward) override;
    void OnEnemy() override;

private:
    Routine AttackStart();
    Vec3 FirePosition() const;
};

}  // namespace sk::game
