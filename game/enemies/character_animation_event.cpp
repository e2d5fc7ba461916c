#include "game/enemies/character_animation_event.h"

#include "game/enemies/enemy.h"
#include "game/stage/stage.h"

namespace sk::game {

void CharacterAnimationEvent::OnAnimationEvent(const std::string& name) {
    if (name == "OnStep") OnStep();
    else if (name == "OnAttack") OnAttack();
}

void CharacterAnimationEvent::OnStep() {
    if (!cameraShake) return;
    if (Stage* stage = Stage::Of(*this)) stage->ShakeCamera();
}

void CharacterAnimationEvent::OnAttack() {
    if (enemy) enemy->OnAttack();
}

}  // namespace sk::game
