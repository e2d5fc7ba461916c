// One hostile unit of a stage: placed by the stage template (the stage's enemy list) or released
// by a spawner under the stage. Once started it appears, marches on the nearest castle and
// strikes it from `attackDistance`; fighters cling to its body parts and hurt it through OnHit,
// skill units slow and freeze it, and at zero hit points it dies, tells its stage and sinks away.
// The unit's object stays in the stage until the stage itself is destroyed.
#pragma once

#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/material.h"
#include "engine/scene/object.h"

namespace sk {
class Animator;
class MeshRenderer;
class Rigidbody;
}  // namespace sk

namespace sk::game {

class EnemyCollider;
class EnemyEye;
class Battlefield;
class UIEnemyHP;

class Enemy : public Component {
public:
    // ---- authored in the template (defaults are the plain unit's) ----
    std::string kind;                 // the enemy kind of the data table it was built from
    GameObject* character = nullptr;  // the model: its rigid bodies make up the body
    GameObject* uiPos = nullptr;      // where the health bar is drawn
    GameObject* Head = nullptr;       // aim point of ranged attacks
    GameObject* LFoot = nullptr;      // aim points of fighters on the floor
    GameObject* RFoot = nullptr;
    float totalHP = 100;
    float moveSpeed = 1;              // world units per second
    float slowRatio = 0.2f;           // on walking and animation speed while slowed
    float defaultAnimationSpeed = 0.2f;
    float attackDistance = 5;         // horizontal distance to the castle to stop and strike
    std::vector<GameObject*> eyes;    // eye variants; one is shown per unit
    bool cameraShake = true;          // heavy steps shake the stage camera
    Vec3 uiScale{1};
    float frozenAtStart = 0;          // seconds it stands frozen from play start (a stage's icy lane)
    // The skinned mesh whose material flashes on a hit (found under `character` when unset).
    MeshRenderer* renderer = nullptr;

    // ---- runtime ----
    std::vector<Rigidbody*> rigidBodyList;
    std::vector<GameObject*> footList;
    std::vector<EnemyCollider*> colliderList;
    Animator* animator = nullptr;
    bool startPlay = false;
    bool move = false;
    bool attackPlayer = false;  // while set hits are ignored
    bool die = false;
    bool attacked = false;      // an eye hit pauses the unit for 1 s
    float currentHP = 0;
    bool slow = false;
    float slowTime = 0;
    bool frozen = false;
    float frozenTime = 0;
    RoutineHandle moveCo;
    RoutineHandle hitCo;
    bool Walk = false, Attack = false, Damage = false, Shake = false, Die = false;
    int selectEyeIndex = 0;
    EnemyEye* currentEye = nullptr;
    // The health bar lent by the play HUD while the unit lives.
    Ref<UIEnemyHP> hpUI;

    void Awake() override;
    void Update() override;
    // Places the health bar over the unit, after the frame's movement.
    void LateUpdate() override;
    // A unit that goes with its stage while alive gives its bar back.
    void OnDestroy() override;

    void StartPlay();
    void Stop();
    void OnHit(float damage, bool hitEye);
    void OnSlow(float time);
    void OnFrozen(float time);
    // The hit moment of the attack animation.
    void OnAttack();
    // The foot marker nearest to `pos` (the later one on a tie); none beyond 100000.
    GameObject* NearestPart(const Vec3& pos) const;
    Vec3 GetAttackRangeTarget() const;
    bool IsDie() const { return die; }
    // The stage this unit belongs to (the one it stands in), or none.
    Battlefield* GetStage() const;
    // The playback speed the unit's state asks of its animator (the animator follows it).
    float GetAnimationSpeed() const { return animationSpeed_; }

private:
    Routine MoveRoutine();
    Routine HitFlash();
    void DoShake();
    void SetFlag(const char* flag, bool value);
    void SetAnimationSpeed(float speed);
    void SetEyeLayersWeight(float weight);
    // The skin shows the unit's state: icy while frozen, a purple rim while slowed.
    void ApplyStatusLook();
    void ReleaseHealthBar();

    float animationSpeed_ = 1;
    Vec4 skinColor_{1};
    float skinRim_ = 0.3f;
    Vec4 skinRimColor_{1};
    bool flashing_ = false;
};

}  // namespace sk::game
