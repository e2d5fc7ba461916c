// The stage as the units in it see it: the nearest-target queries, the lists a unit leaves when it
// dies or is thrown, the stage camera and its shake. Stage (game/stage) is the one
// implementation; the enemies, the flight and the fighters, which sit under it, reach their
// stage through this and never include its header.
#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace sk { class GameObject; }

namespace sk::game {

class Enemy;
class PlayerThrow;
class StageCastle;

class Battlefield : public Component {
public:
    virtual Enemy* GetNearestEnemy(const Vec3& pos) const = 0;
    // The castle an enemy at `pos` marches on.
    virtual StageCastle* FindEnemyTarget(const Vec3& pos) const = 0;
    virtual void RemoveEnemy(Enemy* enemy) = 0;
    virtual void RemoveCastle(GameObject* castle) = 0;
    virtual void AddPlayer(PlayerThrow* p) = 0;
    virtual void RemovePlayer(PlayerThrow* p) = 0;
    virtual GameObject* GetCamera() const = 0;
    // Shakes the stage's camera rig (heavy steps, breaking blocks); nothing without a rig.
    virtual void ShakeCamera() const = 0;

    // The stage a unit, castle or fighter stands in: the one up its hierarchy, else the
    // catalogue's current stage (a fighter parked outside the stage), else none.
    static Battlefield* Of(const Component& c);
    // The catalogue's current stage, or none.
    static Battlefield* Current();
    // Where Current looks: the stage layer installs it when its first stage wakes.
    static void SetCurrentSource(Battlefield* (*source)());
};

}  // namespace sk::game
