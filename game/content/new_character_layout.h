// Builds the new-character offer under the popup layer.
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {
class UIPopup_NewCharacter;
UIPopup_NewCharacter* BuildNewCharacterPopup(Scene& s, GameObject& layer);
}  // namespace sk::game
