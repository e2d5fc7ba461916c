// Turns a stage record into a stage template: the lane floor and water, the castles, the
// enemies and spawners, the gates, the launcher with its seat layouts and the stage camera,
// all wired into the Stage component on the root.
#pragma once

#include <memory>

#include "engine/scene/scene.h"
#include "game/content/enemy_kinds.h"
#include "game/content/stage_file.h"

namespace sk::game {

// `kinds` gives each enemy its look and numbers (the catalogue's table); without it, or for a
// kind it lacks, an enemy is the plain default unit.
Template BuildStageTemplate(const StageDef& def, std::shared_ptr<const EnemyKindTable> kinds = {});

}  // namespace sk::game
