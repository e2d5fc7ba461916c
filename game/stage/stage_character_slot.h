// One seat of the launcher: serves one character number. The seat carries a kinematic rigid
// body and a collider on the "StageCharacterSlot" layer that the aiming ray looks for; when the
// base castle falls the seat drops with it.
#pragma once

#include "engine/scene/component.h"
#include "game/throw/player_throw.h"

namespace sk {
class Renderer;
}

namespace sk::game {

class StageCharacterSlot : public Component {
public:
    void Awake() override;

    void SetCharacterNo(int no) { characterNo = no; }
    int GetCharacterNo() const { return characterNo; }
    // Seats the first character of this seat's number.
    void LoadCharacter();
    // The seated character while the seat is ready, else none.
    PlayerThrow* GetPlayer() const { return ready ? player : nullptr; }
    // The seated character cheers (stage clear).
    void Win();
    // The castle under the seat fell: the seat's body falls with it.
    void Destroyed();

    Renderer* gauge = nullptr;  // radial gauge; "_Arc1" is the refill time left, 360 full
    int characterNo = 0;
    bool ready = false;
    PlayerThrow* player = nullptr;
    bool cheering = false;
};

}  // namespace sk::game
