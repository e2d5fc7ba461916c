// The launcher model on the base castle; it turns toward the aim point around the stage's
// launcher pivot.
#pragma once

#include "engine/scene/component.h"

namespace sk::game {

class Slingshot : public Component {};

}  // namespace sk::game
