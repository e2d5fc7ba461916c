// One seat of the launcher: serves one character number. It shows a character of that number
// and hands out a fresh one to throw when it is ready, then refills over the character's spawn
// time while the radial gauge on the seat runs down from full. The seat carries a kinematic
// rigid body and a collider on the "StageCharacterSlot" layer that the aiming ray looks for;
// when the base castle falls the seat drops with it. The seated character is the seat's until
// the stage goes; a handed-out one belongs to whoever took it.
#pragma once

#include "engine/scene/object.h"
#include "game/throw/player_throw.h"

namespace sk {
class Renderer;
}

namespace sk::game {

class StageCharacterSlot : public Component {
public:
    void Awake() override;
    void Update() override;

    void SetCharacterNo(int no) { characterNo = no; }
    int GetCharacterNo() const { return characterNo; }
    // Seats the first character of this seat's number; the seat is ready.
    void LoadCharacter();
    // A fresh character of this seat's number, ready to fly, on the seat; the refill starts.
    // None when the pools have no character of the number.
    PlayerThrow* NextCharacter();
    // The seated character while the seat is ready, else none.
    PlayerThrow* GetPlayer() const { return ready ? player.get() : nullptr; }
    // The seated character cheers (stage clear).
    void Win();
    // The castle under the seat fell: the seat's body falls with it.
    void Destroyed();
    // Gives the seated character back to the pools (the stage is going); the seat is empty.
    void ReleaseCharacter();

    Renderer* gauge = nullptr;  // radial gauge; "_Arc1" is the refill time left, 360 full
    int characterNo = 0;
    bool ready = false;
    Ref<PlayerThrow> player;    // the character shown on the seat
    float refreshTime = 0;      // length of the current refill, s
    float waitTime = 0;         // refill time left, s

private:
    PlayerThrow* Seat(GameObject* character);
    void SetGauge(float arc);
};

}  // namespace sk::game
