// The pictures a gate shows for its weapon type (indexed by StageWeaponType); a scene-wide
// service filled by the content builders.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/game_types.h"
#include "game/core/singleton.h"

namespace sk::game {

class StageWeaponInfo : public SceneboundSingleton<StageWeaponInfo> {
public:
    // Texture id of the picture for `type`; 0 when none is authored.
    uint32_t GetWeaponImage(StageWeaponType type) const;

    std::vector<uint32_t> weaponImage;  // TextureRegistry ids
};

}  // namespace sk::game
