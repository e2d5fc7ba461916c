// Starts the game in a runtime: the platform settings from the command line, the engine
// systems, the game scene, the boot, and the --start / --stage presses after boot.
#pragma once

#include <string>

#include "app/options.h"
#include "engine/scene/runtime.h"

namespace sk {

// Why the game did not start: the message for the user and the exit status (1: nothing to
// play; 2: a flag the loaded content refuses, such as --stage beyond the catalogue).
struct LaunchResult {
    int exitCode = 0;
    std::string error;
    explicit operator bool() const { return exitCode == 0; }
};

// `windowed`: a window is open, so the ad service shows its overlay on screen.
LaunchResult LaunchGame(Runtime& runtime, const Options& options, bool windowed);

}  // namespace sk
