/*
 * Turns data-relative names into full paths and file contents: a resource name becomes a path
 * under Resources/, Resolve checks it against the data folder, and the bytes are read whole on
 * every call, with nothing cached.
 */
#include "engine/platform/files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/platform/platform.h"

namespace fs = std::filesystem;

namespace sk::DataFolder {

const std::string& Root() { return Platform::AssetsDir(); }

std::optional<std::string> Resolve(std::string_view relative) {
    fs::path rel(relative);
    // An embedded NUL would end the name early at the system call, opening another file than the
    // one checked.
    bool bad = relative.empty() || rel.is_absolute() || rel.has_root_name() ||
               relative.find('\0') != std::string_view::npos;
    // Refused even where the path would stay inside, as in "a/../b".
    for (const auto& part : rel)
        if (part == "..") bad = true;
    if (!bad) {
        // Links inside the folder may not lead out of it either.
        std::error_code ec;
        fs::path root = fs::weakly_canonical(fs::path(Root()), ec);
        fs::path full = fs::weakly_canonical(fs::path(Root()) / rel, ec);
        if (ec) return std::nullopt;
        // Compared part by part, not as text: with root /x/assets, /x/assets2/f stops at "assets"
        // and is refused.
        auto [r, f] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
        if (r == root.end()) return (fs::path(Root()) / rel).string();
    }
    Log::Warning("data folder: refused the path " + std::string(relative) + ", which leaves the data folder");
    return std::nullopt;
}

bool Exists(std::string_view relative) {
    auto p = Resolve(relative);
    std::error_code ec;
    return p && fs::is_regular_file(*p, ec);
}

std::optional<std::string> ReadBytes(std::string_view relative) {
    auto p = Resolve(relative);
    if (!p) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*p, ec)) return std::nullopt;
    std::ifstream in(*p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file sets only the output's fail bit, so it gives an empty string, not none.
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

}  // namespace sk::DataFolder

namespace sk::Resources {

namespace {
std::string relativePath(std::string_view resourcePath) {
    std::string rel = "Resources/";
    for (char c : resourcePath) rel.push_back(c == '\\' ? '/' : c);
    return rel + ".txt";
}
}  // namespace

std::optional<std::string> LoadText(std::string_view resourcePath) { return DataFolder::ReadBytes(relativePath(resourcePath)); }

// Joined without Resolve, so a path comes back even where LoadText gives none.
std::string PathOf(std::string_view resourcePath) { return DataFolder::Root() + "/" + relativePath(resourcePath); }

}  // namespace sk::Resources
