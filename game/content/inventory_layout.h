// Builds the character popups under the popup layer: the character inventory (the shop) with
// its cell template, the new-character offer and the get-character popup.
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {
class UIPopup_GetCharacter;
class UIPopup_Inventory;
class UIPopup_NewCharacter;
UIPopup_Inventory* BuildInventoryPopup(Scene& s, GameObject& layer);
UIPopup_NewCharacter* BuildNewCharacterPopup(Scene& s, GameObject& layer);
UIPopup_GetCharacter* BuildGetCharacterPopup(Scene& s, GameObject& layer);
}  // namespace sk::game
