/*
 * Copies gravityY into the physics world at Start; later changes need another call.
 */
#include "game/core/game_config.h"

#include "engine/physics/physics.h"

namespace sk::game {

void GameConfig::Start() {
    Vec3 g = Physics::gravity();
    g.y = gravityY;
    Physics::SetGravity(g);
}

}  // namespace sk::game
