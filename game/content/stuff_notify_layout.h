// Builds the collection notice card under the popup layer.
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {
class UIPopup_StuffNotify;
UIPopup_StuffNotify* BuildStuffNotifyPopup(Scene& s, GameObject& layer);
}  // namespace sk::game
