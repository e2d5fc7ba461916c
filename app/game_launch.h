// Starts the game in a runtime: the platform settings from the command line, the engine
// systems, the game scene, the boot, and the --start / --stage presses after boot.
#pragma once

#include "app/options.h"
#include "engine/scene/runtime.h"

namespace sk {

// False when the game cannot start (no stage could be loaded). `windowed`: a window is open,
// so the ad service shows its overlay on screen.
bool LaunchGame(Runtime& runtime, const Options& options, bool windowed);

}  // namespace sk
