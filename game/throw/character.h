// One visual model of a character (each character object has two: the ragdoll model and the
// play model). Knows its bones, its ragdoll bodies and its look; lives as long as its object.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace sk {
class Animator;
class GameObject;
class MeshRenderer;
class Rigidbody;
}  // namespace sk

namespace sk::game {

class Character : public Component {
public:
    // ---- authored ----
    GameObject* character = nullptr;  // the model object with the animator (or crowd renderer)
    GameObject* hips = nullptr;
    GameObject* leftHand = nullptr;
    GameObject* rightHand = nullptr;
    GameObject* bodyCenter = nullptr;
    GameObject* head = nullptr;
    std::vector<Rigidbody*> rigidBodyList;  // ragdoll bodies; the first is the root body
    MeshRenderer* renderer = nullptr;       // the body's renderer, whose material shows readiness
    std::vector<MaterialPtr> MaterialNormal, MaterialAlpha;  // kept for the templates

    // ---- runtime ----
    Animator* animator = nullptr;
    Vec3 hitOriginPos{0};
    MaterialPtr defaultMat;
    Vec3 initPos{0};
    Quat initRot{1, 0, 0, 0};

    void Awake() override;
    void ResetState() { ResetPos(); }
    void ResetPos();
    // True: the look the renderer had at creation; false: the list's not-ready material.
    void SetEnable(bool enable);
    // Switches the animator off and pushes the ragdoll with force (dir.x, dir.y, 0) and torque.
    void Throw(const Vec3& dir, const Vec3& torque);
    Animator* GetAnimator() const { return animator; }
};

}  // namespace sk::game
