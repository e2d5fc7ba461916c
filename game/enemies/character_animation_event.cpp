/*
 * Passes two animation events on by exact name, one to the stage camera and one to the enemy;
 * other names, or a blow without an enemy, do nothing.
 */
#include "game/enemies/character_animation_event.h"

#include "game/enemies/enemy.h"
#include "game/enemies/battlefield.h"

namespace sk::game {

void CharacterAnimationEvent::OnAnimationEvent(const std::string& name) {
    if (name == "OnStep") OnStep();
    else if (name == "OnAttack") OnAttack();
}

void CharacterAnimationEvent::OnStep() {
    if (!cameraShake) return;
    if (Battlefield* stage = Battlefield::Of(*this)) stage->ShakeCamera();
}

void CharacterAnimationEvent::OnAttack() {
    if (enemy) enemy->OnAttack();
}

}  // namespace sk::game
