/*
 * Looks up a demo by its exact name and runs the matching builder on the runtime, passing on the
 * builder's own result where it can fail.
 */
#include "app/demo_scenes.h"

#include "engine/scene/runtime.h"

namespace sk {

void BuildCrowdDemo(Runtime& runtime);
bool BuildEnemiesDemo(Runtime& runtime, const std::string& assetsDir);
void BuildCharactersDemo(Runtime& runtime);
bool BuildFightersDemo(Runtime& runtime, const std::string& assetsDir, int shakeAt);

bool BuildDemo(const std::string& name, Runtime& runtime, const std::string& assetsDir) {
    if (name == "crowd") {
        BuildCrowdDemo(runtime);
        return true;
    }
    if (name == "characters") {
        BuildCharactersDemo(runtime);
        return true;
    }
    if (name == "enemies") return BuildEnemiesDemo(runtime, assetsDir);
    if (name == "fighters") return BuildFightersDemo(runtime, assetsDir, 0);
    // Same builder as "fighters"; only shakeAt differs, 12 against 0.
    if (name == "shakeoff") return BuildFightersDemo(runtime, assetsDir, 12);
    return false;
}

// Kept by hand: a name added to BuildDemo belongs here too.
std::string DemoNames() { return "crowd, characters, enemies, fighters, shakeoff"; }

}  // namespace sk
