// The launcher of a stage: the slingshot model on its pivot, and the seat layouts (layout k holds
// k + 1 seats), each seat a pedestal with a cushion, a radial refill gauge, a kinematic body and
// the collider the aiming ray looks for.
#pragma once

#include <vector>

#include "engine/scene/scene.h"
#include "game/content/stage_file.h"
#include "game/throw/slingshot.h"

namespace sk::game {

// Builds the launcher under `root`; returns the pivot, fills `layouts` and `sling`.
GameObject* BuildLauncher(GameObject& root, const StageDef& def, std::vector<GameObject*>& layouts, Slingshot*& sling);

}  // namespace sk::game
