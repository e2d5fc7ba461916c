// The game's scene: every scene-wide service on its own object, the stage catalogue filled
// from assets/stages, the main light and the user interface. Built once at start; the app then
// calls GameManager::OnGameStart.
#pragma once

#include <string>

#include "engine/scene/scene.h"

namespace sk::game {

// False when no stage could be loaded (the game cannot run without one). With `stageFile`, that
// one stage file (checked like a catalogue stage) is the whole catalogue: one act of one stage.
// False when a file the game cannot be played without is missing or unusable (the stages, the
// enemy kinds they use, the characters of the launcher); `why` then names it, and `refused` is
// set when it is the stage file given alone that failed the stage checks.
bool BuildGameScene(Scene& scene, const std::string& assetsDir, const std::string& stageFile = "", std::string* why = nullptr,
                    bool* refused = nullptr);

}  // namespace sk::game
