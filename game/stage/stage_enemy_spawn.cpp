#include "game/stage/stage_enemy_spawn.h"

namespace sk::game {

void StageEnemySpawn::StartPlay() {
    StopPlay();
    spawnCo = StartRoutine(Spawn());
}

void StageEnemySpawn::StopPlay() { spawnCo.Stop(); }

Routine StageEnemySpawn::Spawn() {
    // The release itself (an enemy made from `enemy` under the stage) comes with the enemy unit;
    // the count and the pacing are kept here so that the stage's clock runs as it will.
    for (released = 0; released < enemyCreateCount; ++released) co_await WaitForSeconds{spawnTerm};
}

}  // namespace sk::game
