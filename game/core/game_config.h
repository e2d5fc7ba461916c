// The gameplay tunables read by aiming, throwing, gates, fighters and enemies. Values are the
// defaults a new instance starts with; the scene may set others before it starts.
#pragma once

#include "game/core/singleton.h"

namespace sk::game {

class GameConfig : public SceneboundSingleton<GameConfig> {
public:
    // Writes gravityY into the physics world's gravity (x and z unchanged).
    void Start() override;

    float characterThrowSpeed = 10;   // horizontal speed of a thrown character, units/s
    float gravityY = -8;              // units/s², for the world, the aim preview and the throw
    float characterSpawnDelay = 3;    // length of a fighter's scripted walk, s
    float multiplyRefreshTime = 5;    // seconds between value changes of a gate
    float MaxThrowDistance = 100;     // aiming ray length and fallback aim distance
    float TouchSensitive = 3;         // factor on finger movement while aiming
    int enemyShakeAttackCount = 100;  // clinging fighters at which an enemy shakes them off
    float multiplyDistance = 0.35f;   // spread factor of gate copies
};

}  // namespace sk::game
