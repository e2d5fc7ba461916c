// Builds the play HUD under the UI root: the exit and skip buttons, the stage label, the
// battle message line, the layer of enemy health bars with the bar template, the tutorial
// hand, the character strip, the joystick, the debug panel and the result screen.
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {

class UIPlay;

UIPlay* BuildPlayHUD(Scene& scene, GameObject& root);

}  // namespace sk::game
