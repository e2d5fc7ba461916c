// The multiplier gate of a stage: a glowing frame over the lane with its "x2"/"x3" label in 3D
// text, a see-through pane, a pop when the multiplier changes, and the trigger that copies the
// characters passing through it.
#pragma once

#include <string>

#include "engine/scene/scene.h"
#include "game/content/stage_file.h"
#include "game/throw/stage_multiply.h"

namespace sk::game {

// Builds gate `index` under `root` at its authored place.
StageMultiply* BuildGate(GameObject& root, const GateDef& def, int index);

}  // namespace sk::game
