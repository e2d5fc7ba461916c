#include "app/demo_scenes.h"

#include "engine/scene/runtime.h"

namespace sk {

void BuildCrowdDemo(Runtime& runtime);
void BuildCharactersDemo(Runtime& runtime);

bool BuildDemo(const std::string& name, Runtime& runtime) {
    if (name == "crowd") {
        BuildCrowdDemo(runtime);
        return true;
    }
    if (name == "characters") {
        BuildCharactersDemo(runtime);
        return true;
    }
    return false;
}

std::string DemoNames() { return "crowd, characters"; }

}  // namespace sk
