// Builds the get-character popup under the popup layer.
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {
class UIPopup_GetCharacter;
UIPopup_GetCharacter* BuildGetCharacterPopup(Scene& s, GameObject& layer);
}  // namespace sk::game
