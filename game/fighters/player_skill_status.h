// The frost and slow units: full skeletal fighters (two models, animation, shadow) that act
// once on the enemy they hit, freezing it for `frozenTime` or slowing it for `slowTime`, and
// leave play at once. Landing on the floor they stay there, idle, until the stage goes; they
// deal no damage. They live on the character object's root in place of a plain Player.
#pragma once

#include "game/fighters/player.h"

namespace sk::game {

class PlayerSkillFrozen : public Player {
public:
    float frozenTime = 0.1f;

    void Start() override {}  // the crowd renderer is set up on the first reset
    void Attack(Enemy* enemy, GameObject* attach, const Vec3& forward) override;
};

class PlayerSkillSlow : public Player {
public:
    float slowTime = 0.1f;

    void Start() override {}  // the crowd renderer is set up on the first reset
    void Attack(Enemy* enemy, GameObject* attach, const Vec3& forward) override;
};

}  // namespace sk::game
