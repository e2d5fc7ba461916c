// A castle the player defends: a stack of block ranges on the near side of the lane. The
// stage keeps the standing castles as enemy targets; the base castle's fall fails the stage.
#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace sk::game {

class StageCastle : public Component {
public:
    bool isBase = false;   // the castle the launcher stands on
    Vec3 size{3, 2, 3};    // footprint and height of the stack, in world units
    int rangeCount = 3;    // block ranges, bottom to top
};

}  // namespace sk::game
