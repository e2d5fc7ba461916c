// The contact sensor on a character's flight body. When another collider enters the flight
// body's trigger it ends the flight and tells the fighter what was hit, testing in this order
// (the first match decides): a castle landing pad, water (the character drowns and keeps
// falling), the floor, a living enemy's body part, a structure; anything else is ignored.
#pragma once

#include "engine/scene/component.h"

namespace sk::game {

class PlayerThrow;

class CharacterRigidBodyDummy : public Component {
public:
    PlayerThrow* GetPlayer() const { return playerBase; }
    void SetPlayer(PlayerThrow* p) { playerBase = p; }

    void OnTriggerEnter(Collider& other) override;

    PlayerThrow* playerBase = nullptr;  // the owner, set at the owner's creation
};

}  // namespace sk::game
