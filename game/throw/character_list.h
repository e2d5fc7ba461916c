// The character catalogue: one entry per launcher character (number n is entry n - 1), and
// the holding pen that characters leaving play go back to. The pools that hand out fresh
// character objects are built on top of this catalogue.
#pragma once

#include <string>
#include <vector>

#include "game/core/singleton.h"

namespace sk::game {

struct CharacterInfo {
    std::string kind;        // "sword", "bow", "bomb", "log", "frost", "slow"
    float spawnTime = 3.0f;  // seconds a launcher seat needs to bring this character back
};

class CharacterList : public SceneboundSingleton<CharacterList> {
public:
    void Awake() override;

    int CharacterAmount() const { return static_cast<int>(characterList.size()); }
    // Seconds of refill for a character number; 10 for a number outside the catalogue.
    float GetSpawnTime(int no) const;
    // A character leaves play: it is parked, inactive, under the catalogue's object.
    void ReleaseCharacter(GameObject* object, int no);

    std::vector<CharacterInfo> characterList;
};

}  // namespace sk::game
