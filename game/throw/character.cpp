/*
 * Switches a model from animation to ragdoll and changes its look. Awake makes the bodies
 * kinematic and records the hip position, the local pose and the material; Throw, ResetPos and
 * SetEnable put these back, so Awake has to run before them.
 */
#include "game/throw/character.h"

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderers.h"
#include "engine/scene/object.h"
#include "game/throw/character_list.h"

namespace sk::game {

void Character::Awake() {
    animator = character ? character->GetComponent<Animator>() : nullptr;
    for (Rigidbody* b : rigidBodyList)
        if (b) b->SetKinematic(true);
    if (hips) hitOriginPos = hips->transform().localPosition();
    if (renderer) defaultMat = renderer->sharedMaterial();
    initPos = transform().localPosition();
    initRot = transform().localRotation();
}

void Character::ResetPos() { transform().SetLocalPositionAndRotation(initPos, initRot); }

void Character::SetEnable(bool enable) {
    if (!renderer) return;
    if (enable) {
        renderer->SetSharedMaterial(defaultMat);
        return;
    }
    CharacterList* list = CharacterList::instance();
    // Without a list or a not-ready material the present look stays.
    if (list && list->disableMaterial) renderer->SetSharedMaterial(list->disableMaterial);
}

void Character::Throw(const Vec3& dir, const Vec3& torque) {
    if (animator) animator->SetEnabled(false);
    // The hips go back to their recorded place after the animator stops and before the bodies turn
    // dynamic, so the ragdoll starts from there.
    if (hips) hips->transform().SetLocalPosition(hitOriginPos);
    for (Rigidbody* b : rigidBodyList)
        if (b) b->SetKinematic(false);
    // The push goes to the root body alone. Without one the bodies are dynamic already and get no
    // force from here.
    if (rigidBodyList.empty() || !rigidBodyList.front()) return;
    rigidBodyList.front()->AddForce(Vec3(dir.x, dir.y, 0));
    rigidBodyList.front()->AddTorque(torque);
}

}  // namespace sk::game
