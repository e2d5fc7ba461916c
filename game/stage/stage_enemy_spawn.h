// An enemy gate on the far side of the lane: once play starts it releases its enemies one after
// another, the first at once and then one every spawnTerm seconds of scaled time. A count of 0
// or below releases for as long as the spawner lives. Released enemies are children of the
// spawner, so they go with the stage; they are not among the enemies that must fall for a clear.
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {

class StageEnemySpawn : public Component {
public:
    // Starts the release routine (replacing one that runs) and keeps its handle.
    void StartPlay();
    void StopPlay();
    bool IsSpawning() const { return spawnCo.IsRunning(); }

    Template enemy;            // the enemy it releases
    int enemyCreateCount = 3;  // how many; 0 or below: without end
    float spawnTerm = 3;       // seconds between two releases
    RoutineHandle spawnCo;
    int released = 0;          // enemies released since the last start

private:
    Routine Spawn();
    void Release();
};

}  // namespace sk::game
