// A thrown character (or a gate's copy of one) while it is in play. Every character object
// carries its character number, which decides the pool it goes back to.
#pragma once

#include "engine/scene/component.h"

namespace sk::game {

class PlayerThrow : public Component {
public:
    int characterNo = 0;
};

}  // namespace sk::game
