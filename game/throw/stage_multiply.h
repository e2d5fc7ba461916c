// A multiplier gate ("x2", "x3", ...) floating over the lane. The stage hides it while loading
// and shows it and calls Run when play starts; from then on it draws a new multiplier from
// `amountList` every `multiplyRefreshTime` seconds of game time. A character passing through
// it for the first time in its throw gets N - 1 copies. Its volume is the box collider on its
// object (or, failing that, below it), which GateCrossings tests the gate sensors against; the
// box itself stays out of the trigger world. Owned by its stage.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/system_members.h"
#include "game/core/game_types.h"

namespace sk {
class BoxCollider;
class GameObject;
class TextMesh3D;
class SpriteRenderer;
class ClipPlayer;
}  // namespace sk

namespace sk::game {

class CharacterMultiplyCollider;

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

    void Awake() override;
    void Start() override;
    void JoinSystems() override;
    void LeaveSystems() override;
    void OnTriggerEnter(Collider& other) override;

    // Starts the multiplier cycle (the stage calls it at play start, after showing the gate).
    virtual void Run();
    // Draws a type and a multiplier and shows them.
    void SetMultiply();
    void SetWeaponType(StageWeaponType type, int amount);
    // A gate sensor entered the gate (GateCrossings met its sweep): copies an unseen character.
    void Enter(CharacterMultiplyCollider& record);
    // A collider entered the gate's trigger (its own or its relay's): Enter, for a sensor.
    void Enter(Collider& other);
    // Glides the gate to local position `arrive` at 6 units/s of game time, then finish(this).
    void StartScroll(const Vec3& arrive, std::function<void(StageMultiply*)> finish);

private:
    Routine ChangeMultiply();
    Routine Move(Vec3 arrive, std::function<void(StageMultiply*)> finish);
    RoutineHandle cycle_;
    friend class GateCrossings;
    // The box (found on first need, as a builder may add it after this component), switched off.
    const BoxCollider* Volume();
    SystemSlot crossingSlot_;
    const BoxCollider* box_ = nullptr;  // the gate's volume, met by the sensors' sweeps
};

// The gate's trigger volume on a child object; relays every entering body to its gate.
class StageMultiplyCollider : public Component {
public:
    void SetParent(StageMultiply* p) { parent = p; }
    void OnTriggerEnter(Collider& other) override;

    StageMultiply* parent = nullptr;
};

}  // namespace sk::game
