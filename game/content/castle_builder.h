// Builds a castle from its stage record: loose blocks (each its own kinematic body, so a broken
// range flies apart) stacked in sections side by side, one block range marker per section, the
// castle's hit points, and its landing pads.
#pragma once

#include <string>

#include "engine/base/math.h"
#include "engine/scene/scene.h"
#include "game/content/stage_file.h"

namespace sk::game {

class StageCastle;

struct CastleLook {
    Vec4 stone[3];
    Vec4 roof;
};

StageCastle* BuildCastle(GameObject& parent, const CastleDef& def, const CastleLook& look);

// Sections of a castle with `ranges` ranges: columns across the lane by rows along it.
struct CastleGrid {
    int columns = 1, rows = 1;
};
CastleGrid CastleGridFor(int ranges);

}  // namespace sk::game
