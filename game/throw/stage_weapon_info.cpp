/*
 * Looks up a gate picture by type, giving 0 past the list's end.
 */
#include "game/throw/stage_weapon_info.h"

namespace sk::game {

uint32_t StageWeaponInfo::GetWeaponImage(StageWeaponType type) const {
    const auto i = static_cast<size_t>(type);
    return i < weaponImage.size() ? weaponImage[i] : 0;
}

}  // namespace sk::game
