// The body parts of an enemy. An EnemyCollider is a part that thrown characters hit and melee
// fighters cling to; its `damageX` scales the blows it takes, and a part above 1 is a weak spot
// whose hits count as eye hits. An EnemyCollider2 is a further part (arms, feet) that only
// knows its enemy. Both sit on the collider's object under the enemy and live with it.
#pragma once

#include <vector>

#include "engine/scene/object.h"

namespace sk::game {

class Enemy;
class PlayerBase;

class EnemyCollider : public Component {
public:
    // What a crowd leaves on one part at its height (stuck arrows, clinging fighters' anchors),
    // and the fighters clinging at once: room kept from the part's making.
    static constexpr int kCrowdOnPart = 128;
    static constexpr int kClingingOnPart = 64;
    void Awake() override;

    void SetEnemy(Enemy* e) { enemy = e; }
    Enemy* GetEnemy() const { return enemy; }
    // The enemy, unless it has died: a dead enemy's parts are no longer hits.
    Enemy* GetLivingEnemy() const;
    // A weak spot: hits on it count as eye hits.
    bool IsWeakSpot() const { return damageX > 1; }

    // A fighter starts / stops clinging to this part.
    void AddPlayer(PlayerBase* p);
    void RemovePlayer(PlayerBase* p);
    // The fighters clinging now (those whose objects still exist).
    int GetPlayerCount() const;
    // Shake-off: every clinging fighter is flung upward from the stage and dies after its own
    // delay of 0.2 to 2 s; the part is free afterwards.
    void ThrowPlayer();

    bool drop = false;  // authored; nothing reads it
    float damageX = 1;
    Enemy* enemy = nullptr;
    std::vector<Ref<PlayerBase>> attachPlayers;
};

class EnemyCollider2 : public Component {
public:
    void SetEnemy(Enemy* e) { enemy = e; }
    Enemy* GetEnemy() const { return enemy; }

    Enemy* enemy = nullptr;
};

}  // namespace sk::game
