// The close fighter. Thrown into an enemy, it clings to the body part it hit and strikes the
// enemy `attack` times over `attackTime` seconds, then drops off and leaves play. Landing on the
// floor instead, it waits half a second, walks to the nearest enemy's nearest foot and leaves
// play there. Lives on the character object's root in place of a plain Player.
#pragma once

#include "engine/scene/object.h"
#include "game/fighters/player.h"

namespace sk::game {

class EnemyCollider;

class PlayerAttackMelee : public Player {
public:
    bool onFloor = false;  // landed on the floor this use

    void Create() override;
    void Ready() override;
    void StartAttack() override { OnFloor(true); }
    void OnFloor(bool moveEnable) override;
    void Attack(Enemy* enemy, GameObject* attach, const Vec3& forward) override;
    void OnEnemy() override;
    void Die(float delay) override;

    // How a fighter of `attack` and `attackTime` strikes a part of factor `damageX`: `count`
    // blows `interval` seconds apart, each dealing `damage`. No blows for `attack` ≤ 0; all at
    // once for `attackTime` ≤ 0.
    struct Strikes {
        int count = 0;
        float interval = 0;
        float damage = 0;
    };
    static Strikes StrikesFor(int attack, float attackTime, float damageX);

private:
    friend class FighterSystem;  // the blows' timing (FighterSystem::StartStrikes)
    void DropOff(EnemyCollider* part);
    // The empty object the fighter hangs from while it clings: one per fighter, made with it and
    // reused, so clinging adds no objects to the enemy.
    ObjectRef anchor_;
};

}  // namespace sk::game
