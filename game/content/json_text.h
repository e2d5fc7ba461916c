// Reading the game's JSON asset files: text that is not JSON (a NaN, a trailing comma, a cut
// file) is told as such, with the line and column where reading stopped, before any check of
// the file's shape.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace sk::game {

// The parsed text, or none with `error` set to "is not valid JSON (line L, column C: ...)".
std::optional<nlohmann::json> ParseJsonText(const std::string& text, std::string& error);

}  // namespace sk::game
