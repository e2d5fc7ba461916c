#include "game/throw/character_multiply_collider.h"

#include "engine/physics/collider.h"
#include "engine/scene/object.h"

namespace sk::game {

bool CharacterMultiplyCollider::Check(const StageMultiply* gate) const {
    for (const auto& entry : checkList)
        if (entry.first == gate) return true;
    return false;
}

void CharacterMultiplyCollider::Add(const StageMultiply* gate) {
    if (!Check(gate)) checkList.emplace_back(gate, 0);
}

void CharacterMultiplyCollider::CopyList(const CharacterMultiplyCollider& other) {
    for (const auto& entry : other.checkList) Add(entry.first);
}

void CharacterMultiplyCollider::OnEnable() {
    if (auto* c = GetComponent<Collider>()) c->SetEnabled(true);
}

void CharacterMultiplyCollider::OnDisable() {
    if (auto* c = GetComponent<Collider>()) c->SetEnabled(false);
}

}  // namespace sk::game
