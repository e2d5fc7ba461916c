// Builds the settings popup under the popup layer.
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {
class UIPopup_Setting;
UIPopup_Setting* BuildSettingPopup(Scene& s, GameObject& layer);
}  // namespace sk::game
