#include "game/stage/stage_character_slot.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"

namespace sk::game {

void StageCharacterSlot::Awake() {
    if (auto* body = GetComponent<Rigidbody>()) body->SetKinematic(true);
}

void StageCharacterSlot::LoadCharacter() {
    // The character pools seat a fresh character here; until a character is seated the seat is
    // ready for its number.
    ready = true;
    cheering = false;
}

void StageCharacterSlot::Win() { cheering = true; }

void StageCharacterSlot::Destroyed() {
    if (auto* body = GetComponent<Rigidbody>()) body->SetKinematic(false);
}

}  // namespace sk::game
