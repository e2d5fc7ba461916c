// A landing pad on a castle: a thrown character landing on it either stands there as on the
// ground or, with a change type, turns into an archer or a fire fighter standing at the pad's
// floor height `y` (measured once by a ray straight down onto the "Floor" layer).
#pragma once

#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace sk::game {

class PlayerBase;

class StageCastleLanding : public Component {
public:
    void Awake() override;
    void Start() override;

    void ArrivePlayer(PlayerBase* player);
    // Removes the pad: its colliders go off after 1 s and the object 3 s after that.
    void DestroyNow();

    CharacterChangeType changeType = CharacterChangeType::none;
    bool destroyed = false;
    float y = 0;  // floor height below the pad

private:
    bool MeasureFloor();
    bool measured_ = false;
};

}  // namespace sk::game
