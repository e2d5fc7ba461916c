// A body collider of a character (on either model): it tells its fighter when an enemy's body
// part touches it, so an enemy walking into a landed character knocks it out of play. Switched
// on and off by the fighter with the collider it sits beside; lives with the character object.
#pragma once

#include "engine/scene/component.h"

namespace sk { class Collider; }

namespace sk::game {

class EnemyCollider;
class PlayerBase;

class CharacterCollider : public Component {
public:
    void SetPlayer(PlayerBase* p) { playerBase = p; }
    PlayerBase* GetPlayer() const { return playerBase; }
    void ResetState();
    void SetOnFloor() { onFloor = true; }
    // Switches the component and the collider on its object on or off together: a switched-off
    // body collider keeps no trigger pairs in the physics world.
    void Switch(bool on);

    void OnTriggerEnter(Collider& other) override;

    PlayerBase* playerBase = nullptr;
    bool onFloor = false, onEnemy = false, onWater = false;
    EnemyCollider* collider = nullptr;
};

}  // namespace sk::game
