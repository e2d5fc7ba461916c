// A character's gate sensor: a child of the character carrying the collider that gates see,
// and the record of the gates this character has passed during the current throw (cleared on
// every reset, copied into each gate copy so no copy multiplies at a gate its source passed).
#pragma once

#include <utility>
#include <vector>

#include "engine/scene/component.h"

namespace sk::game {

class PlayerThrow;
class StageMultiply;

class CharacterMultiplyCollider : public Component {
public:
    bool Check(const StageMultiply* gate) const;
    void Add(const StageMultiply* gate);
    void Clear() { checkList.clear(); }
    void CopyList(const CharacterMultiplyCollider& other);
    void SetPlayer(PlayerThrow* p) { playerBase = p; }
    PlayerThrow* GetPlayer() const { return playerBase; }

    // Enabling and disabling switch the collider on this object with the component.
    void OnEnable() override;
    void OnDisable() override;

    PlayerThrow* playerBase = nullptr;
    // Gates passed, each once; the value is always 0. Keys are identities only, never
    // dereferenced. A handful per throw: a flat list that keeps its storage across reuses, so
    // passing a gate allocates nothing once the list has grown.
    std::vector<std::pair<const StageMultiply*, int>> checkList;
};

}  // namespace sk::game
