#include "game/content/json_text.h"

#include <algorithm>

namespace sk::game {

std::optional<nlohmann::json> ParseJsonText(const std::string& text, std::string& error) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The byte where reading stopped (1-based; past the end for a cut file), as line and column.
        const size_t stop = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i < stop; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        // The library's own text after its "[json.exception...] parse error at ...: " prefix.
        std::string what = e.what();
        if (const size_t colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        error = "is not valid JSON (line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what + ")";
    }
    return std::nullopt;
}

}  // namespace sk::game
