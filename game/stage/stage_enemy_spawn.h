// An enemy gate on the far side of the lane: once play starts it releases a set number of
// enemies one after another.
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace sk::game {

class StageEnemySpawn : public Component {
public:
    void StartPlay();
    void StopPlay();
    bool IsSpawning() const { return spawnCo.IsRunning(); }

    std::string enemy;         // the kind of enemy it releases
    int enemyCreateCount = 3;  // how many
    float spawnTerm = 3;       // seconds between two releases
    int released = 0;
    RoutineHandle spawnCo;

private:
    Routine Spawn();
};

}  // namespace sk::game
