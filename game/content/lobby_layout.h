// Builds the lobby screen under the UI root: the stage title and progress strip at the top,
// the start button and the inventory, collection, stage-list and settings buttons, the
// remove-ads button, the inventory badges and the debug panel.
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {

class UILobby;

UILobby* BuildLobby(Scene& scene, GameObject& root);

}  // namespace sk::game
