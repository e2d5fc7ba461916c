#include "game/throw/character_multiply_collider.h"

#include "engine/physics/collider.h"
#include "engine/scene/object.h"

namespace sk::game {

void CharacterMultiplyCollider::CopyList(const CharacterMultiplyCollider& other) {
    for (const auto& [gate, v] : other.checkList) checkList.emplace(gate, v);
}

void CharacterMultiplyCollider::OnEnable() {
    if (auto* c = GetComponent<Collider>()) c->SetEnabled(true);
}

void CharacterMultiplyCollider::OnDisable() {
    if (auto* c = GetComponent<Collider>()) c->SetEnabled(false);
}

}  // namespace sk::game
