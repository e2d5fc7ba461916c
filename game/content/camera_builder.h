// The stage camera: the camera itself, its rig (framing target, play and zoom offsets) and the
// authoring marker the rig removes at start.
#pragma once

#include "engine/scene/scene.h"
#include "game/content/stage_file.h"

namespace sk::game {

// Builds the camera under `root`, framing `target` (the launcher pivot).
GameObject* BuildStageCamera(GameObject& root, const StageDef& def, const Vec4& skyTop, const Vec4& skyBottom,
                             GameObject* target);

}  // namespace sk::game
