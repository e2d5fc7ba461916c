// Turns a stage record into a stage template: the lane floor and water, the castles, the
// enemies and spawners, the gates, the launcher with its seat layouts and the stage camera,
// all wired into the Stage component on the root.
#pragma once

#include "engine/scene/scene.h"
#include "game/content/stage_file.h"

namespace sk::game {

Template BuildStageTemplate(const StageDef& def);

}  // namespace sk::game
