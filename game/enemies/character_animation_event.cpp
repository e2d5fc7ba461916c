#include "game/enemies/character_animation_event.h"

#include "game/enemies/enemy.h"

namespace sk::game {

void CharacterAnimationEvent::OnAnimationEvent(const std::string& name) {
    if (name == "OnStep") OnStep();
    else if (name == "OnAttack") OnAttack();
}

void CharacterAnimationEvent::OnStep() {
    // The stage camera's shake joins here once the camera rig exists.
}

void CharacterAnimationEvent::OnAttack() {
    if (enemy) enemy->OnAttack();
}

}  // namespace sk::game
