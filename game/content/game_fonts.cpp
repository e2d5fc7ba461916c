/*
 * Chooses the font files the text layout draws with and reports texts they cannot show.
 * UseGameFonts sets a Latin face and an ordered list of CJK fallbacks for both weights, or resets
 * to the system fonts if a file is absent. ReportMissingGlyphs asks the layout's own font lookup,
 * so it has to run after the faces are chosen.
 */
#include "game/content/game_fonts.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/utf8.h"
#include "engine/text/font.h"

namespace sk::game {
namespace {

using textlayout::FontWeight;

const char* regionOf(SystemLanguage l) {
    switch (l) {
    case SystemLanguage::Japanese: return "JP";
    case SystemLanguage::Korean: return "KR";
    case SystemLanguage::ChineseTraditional: return "TC";
    default: return "SC";  // Chinese, simplified Chinese, and the rest
    }
}

}  // namespace

bool UseGameFonts(const std::string& assetsDir, SystemLanguage language) {
    namespace fs = std::filesystem;
    const std::string dir = assetsDir + "/fonts/";
    // The reader's region first, then the others for a stray character of another script.
    std::vector<std::string> regions{regionOf(language)};
    // The reader's region is skipped here so that no face is listed twice: Japanese gives JP, KR,
    // SC, TC, and English gives SC, KR, JP, TC.
    for (const char* r : {"KR", "JP", "SC", "TC"})
        if (regions.front() != r) regions.push_back(r);
    for (FontWeight w : {FontWeight::Regular, FontWeight::Bold}) {
        const char* weight = w == FontWeight::Bold ? "Bold" : "Regular";
        const std::string primary = dir + (w == FontWeight::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
        std::vector<std::string> fallbacks;
        for (const std::string& r : regions) fallbacks.push_back(dir + "NotoSansCJK-" + r + "-" + weight + ".otf");
        std::error_code ec;
        // With an error code, exists returns false on a file system error instead of throwing, so
        // an unreadable folder counts as lacking fonts.
        bool all = fs::exists(primary, ec);
        for (const std::string& f : fallbacks) all = all && fs::exists(f, ec);
        if (!all) {
            Log::Info("text: no fonts in " + dir + " (the build cuts them with fonttools); drawing with the system fonts");
            // Regular may already have been set when a Bold file turns out to be absent; the reset
            // undoes that, so the two weights never come from different sources.
            textlayout::Fonts::ResetFamilyFiles();
            return false;
        }
        textlayout::Fonts::SetFamilyFiles(w, primary, fallbacks);
    }
    return true;
}

int ReportMissingGlyphs(const std::unordered_map<std::string, std::string>& strings, const std::string& languageName) {
    // An unordered map has no steady order, so pointers to its entries are sorted by id and the
    // log reads alike from run to run. The pointers stay valid because the map is not changed
    // here.
    std::vector<const std::pair<const std::string, std::string>*> entries;
    for (const auto& e : strings) entries.push_back(&e);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    int lacking = 0;
    std::vector<char32_t> cps;
    for (const auto* e : entries) {
        // What the text layout does per character: the first face that has it, else a box.
        utf8::Decode(e->second, cps);
        int missing = 0;
        char32_t first = 0;
        for (char32_t cp : cps) {
            if (cp == '\n' || cp == '\r' || cp == '\t') continue;
            for (FontWeight w : {FontWeight::Regular, FontWeight::Bold}) {
                const textlayout::GlyphRef g = textlayout::Fonts::Find(w, cp);
                // Index 0 is a font's "missing glyph" box. The break counts a character once even
                // if both weights lack it, but each occurrence counts: the same missing character
                // twice in a text gives 2.
                if (g && g.index == 0) {
                    if (missing++ == 0) first = cp;
                    break;
                }
            }
        }
        if (missing == 0) continue;
        // Large enough for "U+", the eight hex digits a 32-bit value can need, and the end mark.
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(first));
        std::string ch;
        utf8::Append(ch, first);
        Log::Warning("text: no glyph for " + std::string(code) + " \"" + ch + "\" in " + e->first + " (" + languageName +
                     (missing > 1 ? ", " + std::to_string(missing) + " characters missing)" : ")"));
        ++lacking;
    }
    return lacking;
}

}  // namespace sk::game
