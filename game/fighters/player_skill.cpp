/*
 * Holds the shared base of the thrown skill units and two of them, the bomb and the log. The base
 * gathers the colliders, keeps the shadow registered while the unit is active and takes the unit
 * out of play, at once or after a delay. Each unit turns a hit or a landing into damage and an
 * effect and then calls one of those two exits. Ready must run before each use, since it clears
 * the state left by the last one.
 */
#include "game/fighters/player_skill.h"

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/render/crowd.h"
#include "engine/render/render_system.h"
#include "engine/render/renderers.h"
#include "engine/scene/object.h"
#include "game/core/delays.h"
#include "game/effects/effect_manager.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_collider.h"
#include "game/fighters/character_collider.h"
#include "game/fighters/fighter_system.h"
#include "game/enemies/battlefield.h"
#include "game/throw/character_list.h"
#include "game/throw/player_throw.h"

namespace sk::game {

using Fx = EffectManager::EffectType;

namespace {
// A hit without an EnemyCollider counts with factor 1, the plain damage.
float factorOf(GameObject* attach) {
    auto* part = attach ? attach->GetComponent<EnemyCollider>() : nullptr;
    return part ? part->damageX : 1.0f;
}
// Null when there is no character list; ShowActive then keeps the unit's own material.
MaterialPtr disabledLook() {
    CharacterList* list = CharacterList::IsInstance() ? CharacterList::instance() : nullptr;
    return list ? list->disableMaterial : nullptr;
}
}  // namespace

// ---- the base -------------------------------------------------------------------------------

void PlayerSkill::Awake() {
    characterColliders_ = gameObject().GetComponentsInChildren<CharacterCollider>(true);
    for (CharacterCollider* c : characterColliders_) c->SetPlayer(this);
}

// Enabled and active: its shadow is placed every frame.
void PlayerSkill::JoinSystems() {
    // A place already held means the shadow is registered, so joining again does nothing.
    if (shadowAt_) return;
    if (FighterSystem* fighters = FighterSystem::For(*this)) fighters->JoinShadow(*this, shadowAt_, true);
}

void PlayerSkill::LeaveSystems() {
    if (shadowAt_)
        if (FighterSystem* fighters = FighterSystem::For(*this)) fighters->LeaveShadow(shadowAt_);
}

void PlayerSkill::SetupInstancing() {
    if (instancingSet_ || crowdKind.empty() || !renderObject) return;
    // Set before the lookups, so the setup is tried once: if the record or the kind is not found,
    // later calls of Ready do not try again. A unit without a kind or render object returns
    // earlier and leaves the flag unset.
    instancingSet_ = true;
    auto* record = renderObject->GetComponentInChildren<CrowdCharacter>(true);
    RenderSystem* rs = RenderSystem::For(scene());
    CrowdBake* kind = rs ? rs->crowd().FindKind(crowdKind) : nullptr;
    if (record && kind) record->Setup(kind);
}

void PlayerSkill::Ready() {
    SetupInstancing();
    die = false;
    if (shadowAt_)  // the first frame of a use casts
        if (FighterSystem* fighters = FighterSystem::For(*this)) fighters->ResetShadow(shadowAt_);
    for (CharacterCollider* c : characterColliders_) c->ResetState();
}

PlayerThrow* PlayerSkill::GetPlayerThrow() const { return GetComponent<PlayerThrow>(); }

void PlayerSkill::Leave() {
    // The stage is given the PlayerThrow, not the unit itself, so without a stage or a flight
    // component nothing happens.
    if (Battlefield* stage = Battlefield::Of(*this))
        if (auto* flight = GetPlayerThrow()) stage->RemovePlayer(flight);
}

void PlayerSkill::LeaveAfter(float seconds) {
    Delays* delays = Delays::instance();
    if (!delays) return;
    Ref<PlayerSkill> self(this);  // none once the pools take the unit back: void in its next use
    delays->Delay(seconds, [self] {
        PlayerSkill* p = self.get();
        // The reference alone does not tell whether the unit is still active, so a unit switched
        // off during the wait is left alone.
        if (!p || !p->gameObject().activeInHierarchy()) return;
        p->Leave();
    });
}

// The shadow is cast from the unit's visual.
Vec3 PlayerSkill::ShadowFrom() const { return (renderObject ? renderObject->transform() : transform()).position(); }

// ---- bomb -----------------------------------------------------------------------------------

void PlayerSkillBomb::Awake() {
    PlayerSkill::Awake();
    // Remembered before ShowActive can swap it, since this is the material it puts back.
    if (renderer) defaultMat = renderer->sharedMaterial();
}

void PlayerSkillBomb::Attack(Enemy* enemy, GameObject* attach, const Vec3& /*forward*/) {
    // The position is read before Leave gives the bomb up, so the explosion appears where it
    // struck.
    const Vec3 at = transform().position();
    const float f = factorOf(attach);
    // A part of factor 2 and a bomb of damage 30 deal 60, and the flag is true because the factor
    // is above 1; at exactly 1 it is false.
    if (enemy) enemy->OnHit(f * damage, f > 1);
    Leave();
    EffectManager::Show(Fx::BombExplosion, at);
}

// Landing deals no damage; it only shows the explosion.
void PlayerSkillBomb::OnFloor(bool /*moveEnable*/) {
    const Vec3 at = transform().position();
    Leave();
    EffectManager::Show(Fx::BombExplosion, at);
}

void PlayerSkillBomb::ShowActive(bool enable) {
    if (!renderer) return;
    MaterialPtr off = disabledLook();
    renderer->SetSharedMaterial(enable || !off ? defaultMat : off);
}

// ---- log ------------------------------------------------------------------------------------

void PlayerSkillLog::Awake() {
    PlayerSkill::Awake();
    if (renderer) defaultMat = renderer->sharedMaterial();
}

void PlayerSkillLog::Ready() {
    PlayerSkill::Ready();
    // Without this a reused log would ignore every hit, as Attack returns early once the flag is
    // set.
    attackFinish = false;
}

void PlayerSkillLog::Attack(Enemy* enemy, GameObject* attach, const Vec3& /*forward*/) {
    // The log stays on the part for a while after the hit, so further contacts in that time must
    // not deal damage again.
    if (attackFinish) return;
    attackFinish = true;
    const float f = factorOf(attach);
    if (enemy) enemy->OnHit(f * damage, f > 1);
    EffectManager::Show(Fx::LogHit, transform().position());
    // Hung on the part, the log moves with the enemy until it leaves.
    if (attach) transform().SetParent(&attach->transform(), true);
    LeaveAfter(attachTime);
}

void PlayerSkillLog::OnFloor(bool /*moveEnable*/) {
    EffectManager::Show(Fx::LogHit, transform().position());
    // Unlike the bomb, which leaves at once, the log stays where it landed for `attachTime`
    // seconds.
    LeaveAfter(attachTime);
}

void PlayerSkillLog::ShowActive(bool enable) {
    if (!renderer) return;
    MaterialPtr off = disabledLook();
    renderer->SetSharedMaterial(enable || !off ? defaultMat : off);
}

}  // namespace sk::game
