// The read-only data folder (assets/ beside the binary, or --assets) and the text resources in
// its Resources/ folder. Paths are relative to the folder and may not leave it: an absolute
// path, a ".." step or a link that points outside is refused with a log line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sk::DataFolder {

// The folder itself, from the platform settings.
const std::string& Root();
// The full path of `relative` inside the folder, or none when it would leave the folder.
std::optional<std::string> Resolve(std::string_view relative);
bool Exists(std::string_view relative);
// Every byte of the file, or none when it is missing, unreadable or outside the folder.
std::optional<std::string> ReadBytes(std::string_view relative);

}  // namespace sk::DataFolder

namespace sk::Resources {

// A text resource by its resource path, with "\" or "/" between the parts and no extension:
// "LocalString\Strings" is <data folder>/Resources/LocalString/Strings.txt. None when missing.
std::optional<std::string> LoadText(std::string_view resourcePath);
// The file LoadText reads for `resourcePath`, for messages about it.
std::string PathOf(std::string_view resourcePath);

}  // namespace sk::Resources
