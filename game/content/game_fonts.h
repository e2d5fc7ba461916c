// The game's fonts: the subsets the build cuts into <assets>/fonts (scripts/font_subset.py),
// DejaVu Sans for Latin and Cyrillic and Noto Sans CJK for Hangul, kana and ideographs, each
// holding only the characters the strings file and the layouts use.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/platform/device.h"

namespace sk::game {

// Points both weights at the subsets in `assetsDir`/fonts, the CJK face of `language` first
// among the fallbacks (so an ideograph shared by Chinese and Japanese takes the reader's form).
// False, with the system fonts left in place and an info line, when the folder lacks them.
bool UseGameFonts(const std::string& assetsDir, SystemLanguage language);

// Looks up every character of every text of `strings` in both weights, as the text layout
// does; a text with a character no face has logs a warning naming its id, `languageName` and
// the character (it would show a box). Returns how many texts lack one.
int ReportMissingGlyphs(const std::unordered_map<std::string, std::string>& strings, const std::string& languageName);

}  // namespace sk::game
