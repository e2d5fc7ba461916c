// Builds the collection popups under the popup layer: the collection inventory with its row
// template (one slot per collectible item), and the collection notice card.
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {
class UIPopup_StuffInventory;
class UIPopup_StuffNotify;
UIPopup_StuffInventory* BuildStuffInventoryPopup(Scene& s, GameObject& layer);
UIPopup_StuffNotify* BuildStuffNotifyPopup(Scene& s, GameObject& layer);
}  // namespace sk::game
