// Marks a wall piece in a castle template (a solid that thrown characters die against); it has
// no behaviour of its own.
#pragma once

#include "engine/scene/component.h"

namespace sk::game {

class StageCastleWall : public Component {};

}  // namespace sk::game
