// Builds the stage list popup under the popup layer: the two tabs and the template of a group
// (a scrolling grid of numbered stage cells).
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {
class UIPopup_StageList;
UIPopup_StageList* BuildStageListPopup(Scene& s, GameObject& layer);
}  // namespace sk::game
