// The component on the root of one loaded stage: the launcher with its seats, the gates, the
// enemies, the spawners and the castles of the template. It decides when the stage is cleared
// (every listed enemy removed) or failed (2 s after the base castle fell), answers the nearest-
// target queries, and tracks every thrown character so it can go back to the pool.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/scene/scene.h"
#include "game/enemies/battlefield.h"
#include "game/enemies/enemy.h"
#include "game/enemies/stage_castle.h"
#include "game/stage/stage_character_slot.h"
#include "game/stage/stage_enemy_spawn.h"
#include "game/stage/stage_stuff.h"
#include "game/throw/player_throw.h"
#include "game/throw/slingshot.h"
#include "game/throw/stage_multiply.h"

namespace sk::game {

class Stage : public Battlefield {
public:
    // ---- authored in the template ----
    GameObject* camera = nullptr;               // the stage's own camera object
    GameObject* startPos = nullptr;             // launcher pivot
    std::vector<GameObject*> characterSlot;     // layout k holds k + 1 seats
    std::vector<StageMultiply*> multiply;
    GameObject* throwPos = nullptr;             // default aim point
    std::vector<Enemy*> enemyList;
    GameObject* baseCastle = nullptr;
    std::vector<GameObject*> castleList;
    Slingshot* sllingshot = nullptr;
    StageStuff* stageStuff = nullptr;           // the act's collectible placed here, or none

    // ---- runtime ----
    std::vector<Ref<Enemy>> enemyListCheck;
    std::vector<ObjectRef> castleCheckList;
    std::vector<StageEnemySpawn*> enemySpawnList;
    std::vector<StageCharacterSlot*> slotList;
    std::vector<Ref<PlayerThrow>> playerList;
    bool startPlay = false;

    void Awake() override;
    void Start() override;

    void LoadCharacterSlot();
    void StartPlay();
    // At a clear and at a fail alike (skipped or not) the stage only hides the aim preview; it
    // stays on screen behind the result.
    void ClearStage();
    void Release();
    void RemoveEnemy(Enemy* enemy) override;
    void RemoveCastle(GameObject* castle) override;
    void AddPlayer(PlayerThrow* p) override;
    void RemovePlayer(PlayerThrow* p) override;
    Enemy* GetNearestEnemy(const Vec3& pos) const override;
    StageCastle* FindEnemyTarget(const Vec3& pos) const override;
    GameObject* FindEnemyTargetPlayer(const Vec3& pos) const;
    GameObject* GetCamera() const override { return camera; }
    // The stage a unit, castle or fighter stands in: the Stage up its hierarchy, else the
    // catalogue's current stage (a fighter parked outside the stage), else none.
    static Stage* Of(const Component& c);
    void ShakeCamera() const override;

    // Touches forwarded by the play flow while input is on (aiming and launch), in screen
    // pixels with 0 in z; each does nothing before play starts. A touch that starts on a ready
    // seat selects it and shows the arc to the default aim point; moving drives a virtual cursor
    // (TouchSensitive times the finger's movement, kept inside the screen and never below the
    // start) whose ray from the stage camera picks the aim point, redraws the arc and turns the
    // launcher; lifting throws one fresh character of the seat at the last aim point.
    void OnTouchDown(const Vec3& pos);
    void OnTouchMove(const Vec3& pos);
    void OnTouchUp(const Vec3& pos);

    // ---- aiming ----
    Ref<StageCharacterSlot> selectSlot;  // the seat being aimed from
    Vec3 touchStart{0};                  // pixels: where the touch began
    Vec3 touchCurrent{0};                // pixels: the last raw touch position
    Vec3 touchScreenPos{0};              // pixels: the virtual aim cursor
    bool cursorMoved = false;            // the cursor left the touch's start: aim under it
    Vec3 throwTargetPoint{0};            // world: where the next throw goes
    Vec3 targetPointAim{0};              // world: the last enemy hit of the aim ray (aim memory)

    bool failing = false;  // the base castle fell; the fail follows 2 s later

    // While playing: clears the stage when every listed enemy has died, also those destroyed
    // without RemoveEnemy.
    void Update() override;

private:
    void CheckClear();
    // Where each seat shows on screen at play start, for the run report.
    void ReportSeats() const;
};

}  // namespace sk::game
