// Showcase scenes of the engine toolkit (--demo NAME). They are not the game: they prove the
// renderer, the crowd, effects and the UI, and stay as visual tests.
#pragma once

#include <string>

namespace sk {

class Runtime;

// Builds demo `name` into the runtime's scene; false when there is no such demo (or its data in
// `assetsDir` cannot be read).
bool BuildDemo(const std::string& name, Runtime& runtime, const std::string& assetsDir = "");
// The names BuildDemo knows, comma separated.
std::string DemoNames();

}  // namespace sk
