// Builds the rating popup under the popup layer.
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {
class UIPopup_Rate;
UIPopup_Rate* BuildRatePopup(Scene& s, GameObject& layer);
}  // namespace sk::game
