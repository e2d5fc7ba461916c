// Builds the game's user interface as scene objects: the canvas at the 1080×1920 design size
// with the UI root, the global overlay (gold counter, notices, debug panel) and the popup layer
// (dimming background, screen transition, initial loading screen, loading overlay).
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {

class UIManager;

UIManager* BuildGameUI(Scene& scene);

}  // namespace sk::game
