// The skeletal fighter: the common implementation of every character with a body. It switches
// between its two models (the ragdoll model `character`, the play model `characterAnimIns`),
// plays animations by name, walks a landed character over the floor toward a target (turning
// along walls, falling off edges), keeps a blob shadow under it, and dies and leaves play.
// Melee, ranged, frost and slow fighters derive from it. Lives on the character object's root.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/action.h"
#include "engine/base/math.h"
#include "game/core/game_types.h"
#include "game/fighters/fighter_place.h"
#include "game/enemies/player_base.h"

namespace sk {
class Animator;
class CrowdCharacter;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace sk

namespace sk::game {

class CharacterCollider;
class FighterSystem;
class PlayerThrow;

class Player : public PlayerBase {
public:
    // ---- authored ----
    GameObject* character = nullptr;         // the ragdoll model
    GameObject* characterAnimIns = nullptr;  // the play model
    float moveSpeed = 3;                     // kept for the templates; walking uses 3
    int attack = 10;
    float attackTime = 5;
    GameObject* shadow = nullptr;
    std::string crowdKind;  // the crowd renderer's kind of the instanced form ("" in a standard form)

    // ---- runtime ----
    bool ready = false;
    Animator* animator = nullptr;                 // under the play model (standard form)
    CrowdCharacter* animInstancing = nullptr;     // the crowd renderer part (instanced form)
    std::vector<Rigidbody*> rigidBodyList;        // ragdoll bodies; the first is the root body
    std::vector<Transform*> trList, trListAnimIns;
    bool initStart = false;
    Vec3 initPos{0};
    Quat initRot{1, 0, 0, 0};
    Vec3 hipsInitPos{0};
    Quat hipsIinitRot{1, 0, 0, 0};
    int currentAttack = 10;
    bool startPlay = false, isBattle = false;
    bool move = false;
    bool moveToEnemy = false;
    bool multiplyApply = false;
    FighterPlace moveEnemyCo;  // the walk (FighterSystem)
    RoutineHandle attackCo;    // an archer's shooting
    bool throwStart = false;
    Vec3 throwTarget{0};
    Vec3 scaleTest{1};
    std::vector<CharacterCollider*> characterColliders;  // the body colliders under both models

    // PlayerBase
    void Ready() override;
    void OnWall() override;
    void Die(float delay) override;
    void ShowActive(bool enable) override;
    // A changing pad turns this fighter into its kind (ChangeCharacter); an ordinary one is floor.
    void OnLanding(CharacterChangeType type, float y) override;
    void OnStructure() override { Die(0); }
    // The creation step (runs in Awake, before the object is parked in its pool).
    virtual void Create();
    virtual void StartAttack() {}

    void Awake() override;
    void Start() override;
    void JoinSystems() override;
    void LeaveSystems() override;

    void ResetState();
    void StartJump() override;
    // Walks toward `target` until within `minDistance` horizontally, then calls `finish`.
    void Move(GameObject* target, float minDistance, Action finish);
    void MoveTo(const Vec3& point, Action finish);
    void MoveStop(bool enable) { move = !enable; }
    // Ends the walk, if any (no finish).
    void StopWalk();
    // Ragdoll push: shows the ragdoll model in place of the play model and flings it with the
    // force `dir` and a random tumble. `Push` calls `Throw`.
    void Throw(const Vec3& dir) override;
    void Push(const Vec3& force) { Throw(force); }
    // Replaces this character by change character 201 (arrow) or 202 (fire) standing at height y.
    void ChangeCharacter(CharacterChangeType type, float y);
    void Win();
    void PlayAnimation(const std::string& name);
    void SetScale(float scale);
    void DisableCollider(float time);
    void SetInitPosition(GameObject* startPos);
    void StartPlay() { startPlay = true; }
    void EndPlay() { startPlay = false; }
    void StartBattle() { isBattle = true; }
    void FinishBattle(int /*amount*/) { isBattle = false; }
    void AddAttack(int amount) { currentAttack += amount; }

    Animator* GetAnimator() const { return animator; }
    GameObject* GetRigidBodyMain() const;
    int GetAttack() const { return currentAttack; }
    bool MultiplayApply() const { return multiplyApply; }
    void MultiplayApply(bool on) { multiplyApply = on; }
    Vec3 GetThrowTarget() const { return throwTarget; }
    PlayerThrow* GetPlayerThrow() const;
    // The clip now playing ("" before the first); for tests and the report.
    const std::string& currentAnimation() const { return currentAnim_; }

protected:
    // Puts a landed fighter on the floor below it: the height where a ray from the root body
    // raised by `rise`, cast `reach` units down against "Floor", hits (0 on a miss); the ragdoll
    // goes kinematic and the root stands there upright, facing down the lane.
    void PlaceOnFloor(float rise, float reach);
    void SwitchCharacterColliders(bool on);
    void SetupInstancing();
    void SetPlayModelAnimating(bool on);
    Rigidbody* RootBody() const { return rootBody_; }
    // The root's body on and falling under gravity from a standstill, or off (on the ground,
    // walking, clinging: the fighter moves the root, physics has nothing of it).
    void SetRootFalling(bool falling);
    // Where the ragdoll's root body is: the point the shadow is cast from and the ground probed
    // under. In flight the hidden ragdoll rides the visual at the pose it had at the launch, so
    // its point is kept as an offset in the visual's frame for the flight: a crowd in the air
    // does not bring a thousand hidden ragdolls up to date every step.
    Vec3 BodyPosition();

    // Ends a clinging fighter's blows, if any (no drop-off).
    void StopStrikes();
    FighterPlace strikes_;  // the blows of a clinging fighter (FighterSystem)

private:
    friend class FighterSystem;
    Routine Move2(Vec3 point, Action finish);
    std::string currentAnim_;
    FighterPlace shadowAt_;  // the shadow it casts (FighterSystem)
    Rigidbody* rootBody_ = nullptr;  // the rigid body on the character object's own root
    PlayerThrow* flight_ = nullptr;  // the flight on the same object
    Vec3 bodyOffset_{0};             // the body point in the visual's frame, for the flight...
    uint32_t bodyFlight_ = 0;        // ...of this number (PlayerThrow::flights; 0: none yet)
    bool bodyRides_ = false;         // there is a ragdoll body riding the visual (else the root)
    std::vector<std::pair<Vec3, Quat>> ragdollRest_;  // local pose of each of trList at creation
};

}  // namespace sk::game
