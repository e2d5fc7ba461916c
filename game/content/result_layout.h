// Builds the result screen inside the play HUD: a dimmed cover with the clear card (banner,
// earned gold, reward gauge, multiplier with its sweeping arrow, claim, next and retry) and
// the fail card (banner, restart, skip), and the opening pop that starts the gauge.
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {

class UIGameResult;

UIGameResult* BuildResultScreen(Scene& scene, GameObject& hud);

}  // namespace sk::game
