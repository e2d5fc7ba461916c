// A multiplier gate ("x2", "x3", ...) floating over the lane. The stage hides it while loading
// and shows it and calls Run when play starts; from then on it draws a new multiplier from
// `amountList` every `multiplyRefreshTime` seconds of game time. A character passing through
// it for the first time in its throw gets N - 1 copies. Owned by its stage.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace sk {
class GameObject;
class TextMesh3D;
class SpriteRenderer;
class ClipPlayer;
}  // namespace sk

namespace sk::game {

class StageMultiply : public Component {
public:
    // ---- authored ----
    GameObject* contents = nullptr;     // shown once a multiplier is set
    TextMesh3D* amountText = nullptr;   // the label, "x3"
    SpriteRenderer* image = nullptr;    // shown instead of the label for the `big` type
    std::vector<int> amountList{2};     // the multipliers this gate draws from

    // ---- runtime ----
    StageWeaponType weaponType = StageWeaponType::sword;
    int weaponAmount = 1;
    bool delay = false;  // kept for the templates; nothing reads it
    bool running = false;  // Run has started the cycle

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    // Starts the multiplier cycle (the stage calls it at play start, after showing the gate).
    virtual void Run();
    // Draws a type and a multiplier and shows them.
    void SetMultiply();
    void SetWeaponType(StageWeaponType type, int amount);
    // A body entered the gate (its own trigger or its relay's): copies an unseen character.
    void Enter(Collider& other);
    // Glides the gate to local position `arrive` at 6 units/s of game time, then finish(this).
    void StartScroll(const Vec3& arrive, std::function<void(StageMultiply*)> finish);

private:
    Routine ChangeMultiply();
    Routine Move(Vec3 arrive, std::function<void(StageMultiply*)> finish);
    RoutineHandle cycle_;
};

// The gate's trigger volume on a child object; relays every entering body to its gate.
class StageMultiplyCollider : public Component {
public:
    void SetParent(StageMultiply* p) { parent = p; }
    void OnTriggerEnter(Collider& other) override;

    StageMultiply* parent = nullptr;
};

}  // namespace sk::game
