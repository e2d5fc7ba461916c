#include "game/throw/character_list.h"

namespace sk::game {

void CharacterList::Awake() {
    SceneboundSingleton<CharacterList>::Awake();
    if (characterList.empty())
        characterList = {{"sword", 3.0f}, {"bow", 4.0f}, {"bomb", 6.0f},
                         {"log", 5.0f},   {"frost", 7.0f}, {"slow", 7.0f}};
}

float CharacterList::GetSpawnTime(int no) const {
    if (no < 1 || no > CharacterAmount()) return 10.0f;
    return characterList[no - 1].spawnTime;
}

void CharacterList::ReleaseCharacter(GameObject* object, int /*no*/) {
    if (!object) return;
    object->SetActive(false);
    object->transform().SetParent(&transform(), false);
}

}  // namespace sk::game
