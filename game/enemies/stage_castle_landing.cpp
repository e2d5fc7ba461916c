#include "game/enemies/stage_castle_landing.h"

#include "game/fighters/player.h"

namespace sk::game {

void StageCastleLanding::ArrivePlayer(Player* player) {
    if (!player) return;
    if (changeType != CharacterChangeType::none) player->ChangeCharacter(changeType, y);
    else player->OnFloor(false);
}

}  // namespace sk::game
