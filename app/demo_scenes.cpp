#include "app/demo_scenes.h"

#include "engine/scene/runtime.h"

namespace sk {

void BuildCrowdDemo(Runtime& runtime);

bool BuildDemo(const std::string& name, Runtime& runtime) {
    if (name == "crowd") {
        BuildCrowdDemo(runtime);
        return true;
    }
    return false;
}

std::string DemoNames() { return "crowd"; }

}  // namespace sk
