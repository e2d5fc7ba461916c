// A landing pad on a castle: a thrown character landing on it either stands there as on the
// ground or, with a change type, turns into an archer or a fire fighter at the pad's floor
// height `y`.
#pragma once

#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace sk::game {

class Player;

class StageCastleLanding : public Component {
public:
    void ArrivePlayer(Player* player);

    CharacterChangeType changeType = CharacterChangeType::none;
    bool destroyed = false;
    float y = 0;  // floor height below the pad
};

}  // namespace sk::game
