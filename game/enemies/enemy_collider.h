// A hittable body part of an enemy: thrown characters that touch it hit its enemy, and melee
// fighters cling to it. `damageX` above 1 marks a weak spot (the eyes).
#pragma once

#include "engine/scene/component.h"

namespace sk::game {

class Enemy;

class EnemyCollider : public Component {
public:
    void SetEnemy(Enemy* e) { enemy = e; }
    Enemy* GetEnemy() const { return enemy; }

    bool drop = false;
    float damageX = 1;
    Enemy* enemy = nullptr;
};

}  // namespace sk::game
