/*
 * Runs the cycle of one seat between ready and refilling. LoadCharacter takes a parked object from
 * CharacterList, places it through Seat and keeps it in `player`; it has to come first, since
 * Update does nothing without a seated character. NextCharacter takes another object and starts
 * the countdown, which Update runs down until the seat is ready again. ReleaseCharacter ends the
 * cycle by handing the seated object back.
 */
#include "game/stage/stage_character_slot.h"

#include "engine/physics/rigidbody.h"
#include "engine/render/renderers.h"
#include "engine/time/clock.h"
#include "game/fighters/player.h"
#include "game/throw/character_list.h"

namespace sk::game {

void StageCharacterSlot::Awake() {
    if (auto* body = GetComponent<Rigidbody>()) body->SetKinematic(true);
}

void StageCharacterSlot::SetGauge(float arc) {
    if (gauge) gauge->material()->SetFloat("_Arc1", arc);
}

PlayerThrow* StageCharacterSlot::Seat(GameObject* character) {
    if (!character) return nullptr;
    character->transform().SetParent(&transform(), false);
    character->transform().SetLocalPositionAndRotation(Vec3(0), Math::Identity());
    character->SetActive(true);
    PlayerThrow* p = character->GetComponent<PlayerThrow>();
    if (p) p->Ready();
    return p;
}

void StageCharacterSlot::LoadCharacter() {
    CharacterList* pools = CharacterList::instance();
    PlayerThrow* p = pools ? Seat(pools->GetCharacter(characterNo, false)) : nullptr;
    if (!p) {
        // Nothing to throw from this seat: it stays empty and never ready.
        Log::Warning("StageCharacterSlot: no character " + std::to_string(characterNo) + " in the pools");
        ready = false;
        player = nullptr;
        return;
    }
    player = p;
    ready = true;
    p->ActiveCharacter(true);
    SetGauge(0);
}

PlayerThrow* StageCharacterSlot::NextCharacter() {
    CharacterList* pools = CharacterList::instance();
    ready = false;
    // refreshTime keeps the full length while waitTime runs down, so the gauge can show their
    // ratio: with a spawn time of 8 s, 6 s left gives 6 / 8 * 360 = 270.
    refreshTime = waitTime = pools ? pools->GetSpawnTime(characterNo) : 10.0f;
    SetGauge(360);
    // Only the character on show is switched to not ready. The one returned below is a second
    // object on the same seat and does not replace `player`.
    if (PlayerThrow* seated = player.get()) seated->ActiveCharacter(false);
    return pools ? Seat(pools->GetCharacter(characterNo, true)) : nullptr;
}

void StageCharacterSlot::Update() {
    if (ready || !player) return;
    waitTime -= Time::deltaTime();
    SetGauge(refreshTime > 0 ? waitTime / refreshTime * 360.0f : 0.0f);
    if (waitTime <= 0) {
        ready = true;
        if (PlayerThrow* seated = player.get()) seated->ActiveCharacter(true);
    }
}

void StageCharacterSlot::Win() {
    if (PlayerThrow* seated = player.get())
        if (Player* fighter = seated->GetComponent<Player>()) fighter->PlayAnimation("Win");
}

void StageCharacterSlot::ReleaseCharacter() {
    PlayerThrow* seated = player.get();
    // The seat is emptied before the pools get the object, so it no longer refers to a character
    // that is being parked.
    player = nullptr;
    ready = false;
    if (seated)
        if (CharacterList* pools = CharacterList::instance()) pools->ReleaseCharacter(&seated->gameObject(), seated->characterNo);
}

void StageCharacterSlot::Destroyed() {
    if (auto* body = GetComponent<Rigidbody>()) body->SetKinematic(false);
}

}  // namespace sk::game
