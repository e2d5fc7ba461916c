/*
 * StartPlay runs the Spawn routine, which calls Release once per turn and sleeps between turns.
 */
#include "game/stage/stage_enemy_spawn.h"

#include "game/enemies/enemy.h"

namespace sk::game {

void StageEnemySpawn::StartPlay() {
    StopPlay();
    spawnCo = StartRoutine(Spawn());
}

void StageEnemySpawn::StopPlay() { spawnCo.Stop(); }

Routine StageEnemySpawn::Spawn() {
    released = 0;
    const bool endless = enemyCreateCount <= 0;
    int left = enemyCreateCount;
    while (true) {
        Release();
        // The count is tested before the wait: 3 enemies at a term of 3 s come at 0, 3 and 6 s,
        // and the routine ends right after the third.
        if (!endless && --left == 0) break;
        co_await WaitForSeconds{spawnTerm};
    }
}

void StageEnemySpawn::Release() {
    ++released;
    if (!enemy) return;
    GameObject* o = scene().Instantiate(enemy, &transform());
    o->transform().SetPositionAndRotation(transform().position(), Math::LookRotation(Vec3(0, 0, -1)));
    if (Enemy* e = o->GetComponentInChildren<Enemy>()) e->StartPlay();
}

}  // namespace sk::game
