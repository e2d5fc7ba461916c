/*
 * Passes contacts with enemy body parts on to the fighter set through SetPlayer, and ignores them
 * while the component is off, no fighter is set or the fighter is already dead.
 */
#include "game/fighters/character_collider.h"

#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/enemies/enemy_collider.h"
#include "game/enemies/player_base.h"

namespace sk::game {

void CharacterCollider::ResetState() {
    collider = nullptr;
    onWater = onFloor = onEnemy = false;
}

void CharacterCollider::Switch(bool on) {
    SetEnabled(on);
    if (auto* c = GetComponent<Collider>()) c->SetEnabled(on);
}

void CharacterCollider::OnTriggerEnter(Collider& other) {
    if (!enabled() || !playerBase || playerBase->IsDie()) return;
    if (other.GetComponent<EnemyCollider>()) playerBase->OnEnemy();
}

}  // namespace sk::game
