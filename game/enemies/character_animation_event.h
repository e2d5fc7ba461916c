// The receiver of an enemy model's animation events: "OnStep" at each heavy footfall (shakes
// the stage camera when the unit's shake flag is set) and "OnAttack" at the blow of an attack.
// Sits on the animated model's object, beside its animator.
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace sk::game {

class Enemy;

class CharacterAnimationEvent : public Component {
public:
    void SetEnemy(Enemy* e) { enemy = e; }
    void SetCameraShake(bool shake) { cameraShake = shake; }

    void OnStep();
    void OnAttack();
    void OnAnimationEvent(const std::string& name) override;

    Enemy* enemy = nullptr;
    bool cameraShake = false;
};

}  // namespace sk::game
