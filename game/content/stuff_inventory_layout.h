// Builds the collection inventory under the popup layer, with its row template (one slot per
// collectible item).
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {
class UIPopup_StuffInventory;
UIPopup_StuffInventory* BuildStuffInventoryPopup(Scene& s, GameObject& layer);
}  // namespace sk::game
