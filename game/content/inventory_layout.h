// Builds the character inventory (the shop) under the popup layer, with its cell template.
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {
class UIPopup_Inventory;
UIPopup_Inventory* BuildInventoryPopup(Scene& s, GameObject& layer);
}  // namespace sk::game
