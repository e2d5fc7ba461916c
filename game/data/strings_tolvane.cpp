/*
 * Loads one language column of the strings file into a static map and answers look-ups from it.
 * Instance finds or creates the component, whose Awake registers it and starts ParseStringsFile;
 * ParseText then picks the columns through ChosenLanguage and FindColumns and fills the map. The
 * texts are static and outlive the component, while the column indexes and language settings
 * belong to the instance. Registration must come before parsing, because ParseStringsFile works on
 * the registered instance.
 */
#include "game/data/strings_tolvane.h"

#include "engine/base/log.h"
#include "engine/platform/files.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "game/core/singleton.h"

namespace sk::game {
namespace {

// The loop runs one step past the end to close the last part, so the result always has at least
// one element: empty text gives one empty part, and "a;" split at ';' gives "a" and "".
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == sep) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::string withLineBreaks(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

bool alive(StringsTolvane* s) {
    return s && Scene::Current() && Scene::Current()->ResolveComponent(s->handle()) == s;
}

}  // namespace

void StringsTolvane::ResetStatics() {
    strings = nullptr;
    translations.clear();
    stringsResourceFileName = "Strings";
    chinaBuild = false;
}

StringsTolvane* StringsTolvane::Instance() {
    // ResetStatics leaves this flag alone, so the hook is registered once however often the
    // statics are reset.
    static bool registered = false;
    if (!registered) {
        registered = true;
        SingletonStatics::RegisterReset(&ResetStatics);
    }
    if (alive(strings)) return strings;
    strings = nullptr;
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    if (auto* found = scene->FindObjectOfType<StringsTolvane>()) {
        strings = found;
        return found;
    }
    GameObject* o = scene->CreateObject("LocalizationController (generated)");
    scene->DontDestroyOnLoad(o);
    o->AddComponent<StringsTolvane>();
    // Registration is left to Awake of the new component, so the static pointer is checked again
    // here instead of being assumed set.
    return alive(strings) ? strings : nullptr;
}

void StringsTolvane::Awake() {
    // A second component leaves the registered one in place and parses nothing.
    if (alive(strings) && strings != this) return;
    // This has to precede the parse, which gives up with a warning when no instance is registered.
    strings = this;
    // The map is static, so a replacement component finds the texts already there and does not
    // read the file again.
    if (translations.empty()) ParseStringsFile(SystemLanguage::Unknown, chinaBuild, stringsResourceFileName);
}

void StringsTolvane::OnDestroy() {
    // A surplus component that is destroyed must not unregister the real one.
    if (strings == this) strings = nullptr;
}

void StringsTolvane::ParseStringsFile(SystemLanguage, bool isChina, const std::string& resourceFileName) {
    StringsTolvane* s = alive(strings) ? strings : nullptr;
    if (!s) {
        Log::Warning("Localization warning: Could not load your translation file.  Localization instance not started yet.");
        return;
    }
    // Set before parsing, since ChosenLanguage and the fallback in FindColumns both read it.
    s->isChina = isChina;
    // Stored ahead of the load so that a failure message can already name the path through Where.
    s->file_ = Resources::PathOf("LocalString\\" + resourceFileName);
    auto text = Resources::LoadText("LocalString\\" + resourceFileName);
    if (!text) {
        Log::Error("Localization error: Could not load your translation file.  Please make sure there is a valid file "
                   "located in Resources/" + resourceFileName + ".txt.  Please consult the Readme in "
                   "Packages/Localization for setup details." + s->Where());
        return;
    }
    s->ParseText(*text);
}

// The rules apply in order, each to the result of the one before. With unification on, simplified
// Chinese becomes Chinese, and a China build then turns that back into simplified. Without
// unification, a China build leaves traditional Chinese as it is and changes Korean, for example,
// to simplified.
SystemLanguage StringsTolvane::ChosenLanguage() const {
    SystemLanguage l = overrideDeviceLanguage ? languageOverride : Device::Language();
    if (unifyChineseLanguages && (l == SystemLanguage::ChineseSimplified || l == SystemLanguage::ChineseTraditional))
        l = SystemLanguage::Chinese;
    if (isChina && l != SystemLanguage::ChineseSimplified && l != SystemLanguage::ChineseTraditional)
        l = SystemLanguage::ChineseSimplified;
    return l;
}

bool StringsTolvane::FindColumns(const std::vector<std::string>& header, SystemLanguage language) {
    // The scan does not stop at a match, so the last of several equal headers is used. A missing
    // name leaves its index at -1, which is what the checks below test.
    for (int i = 0; i < static_cast<int>(header.size()); ++i) {
        if (header[static_cast<size_t>(i)] == "id") idIdx = i;
        if (header[static_cast<size_t>(i)] == LanguageName(language)) translationIdx = i;
    }
    if (idIdx == -1) {
        Log::Error("Localization error: Your Resources/Strings.txt file does not contain the \"id\" header in the first row" +
                   Where());
        return false;
    }
    if (translationIdx == -1 && language == SystemLanguage::Unknown) {
        // Not a typo in the file: the device names a language the game does not know.
        const std::string setting = Platform::LanguageSetting().empty() ? "from the environment" : "\"" + Platform::LanguageSetting() + "\"";
        Log::Info("Localization: the device language " + setting + " is not one the game knows; using " +
                  LanguageName(isChina ? SystemLanguage::ChineseSimplified : SystemLanguage::English));
        // The retry asks for a known language, so it cannot enter this branch again; if that
        // column is missing too, the fallback check further down ends the search.
        return FindColumns(header, isChina ? SystemLanguage::ChineseSimplified : SystemLanguage::English);
    }
    if (translationIdx == -1) {
        // A language the game knows that the file does not translate, or a header name that is
        // no language (a typo): said apart, so the name asked for is never called unknown.
        std::string columns, typos;
        for (size_t i = 0; i < header.size(); ++i) {
            // The id column is no language and must not be reported as a typo.
            if (static_cast<int>(i) == idIdx) continue;
            columns += (columns.empty() ? "" : ", ") + header[i];
            const auto named = LanguageFromName(header[i]);
            if (!named || *named == SystemLanguage::Unknown) typos += (typos.empty() ? "\"" : ", \"") + header[i] + "\"";
        }
        const std::string using_ = LanguageName(isChina ? SystemLanguage::ChineseSimplified : SystemLanguage::English);
        Log::Info("Localization: Resources/Strings.txt has no " + std::string(LanguageName(language)) + " column (it has " +
                  columns + "); using " + using_ + Where());
        if (!typos.empty())
            Log::Warning("Localization error: Your Resources/Strings.txt file may have a typo in the language header: " + typos +
                         " is no language name" + Where());
        SystemLanguage fallback = isChina ? SystemLanguage::ChineseSimplified : SystemLanguage::English;
        if (language == fallback) {
            // The fallback column itself is missing: searching again would never end.
            Log::Error("Localization error: Your Resources/Strings.txt file has no \"" + std::string(LanguageName(fallback)) +
                       "\" column to fall back on; no texts are loaded" + Where());
            return false;
        }
        // One retry at most: the second call has language equal to fallback, so it either finds
        // the column or returns false above.
        return FindColumns(header, fallback);
    }
    return true;
}

void StringsTolvane::ParseText(const std::string& text) {
    if (text.empty()) {
        Log::Error("Localization error: Could not split your translation file by lines.  Please make sure your file "
                   "(Assets/Resources/Strings.tsv) is correctly formatted.  Please consult the Readme in "
                   "Packages/Localization for setup details." + Where() +
                   " Lines end with CR, cells are separated by tabs.");
        return;
    }
    // Lines are cut at CR alone. In a file with CR LF ends, the LF therefore stays at the front of
    // the following line and is removed from the id below.
    std::vector<std::string> lines = split(text, '\r');
    if (lines.size() < 2) {
        Log::Error("Localization error: Your translation file (Assets/Resources/Strings.tsv) must have at least 2 rows, "
                   "including the header row and at least one row of translations. Please consult the Readme in "
                   "Packages/Localization for setup details." + Where());
        return;
    }
    // FindColumns writes an index only on a match, so values from an earlier parse have to be
    // cleared first.
    idIdx = -1;
    translationIdx = -1;
    if (!FindColumns(split(lines[0], '\t'), ChosenLanguage())) return;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cells = split(lines[i], '\t');
        if (idIdx >= static_cast<int>(cells.size())) continue;
        std::string id = cells[static_cast<size_t>(idIdx)];
        // Strips leading line feeds, so "\nOK" is stored as "OK". An id made of nothing but line
        // feeds becomes empty.
        id.erase(0, id.find_first_not_of('\n') == std::string::npos ? id.size() : id.find_first_not_of('\n'));
        // Lines too short to hold a translation are skipped. This also drops the tail after the
        // last CR, which has a single cell, whenever the translation column is not the first.
        if (translationIdx >= static_cast<int>(cells.size())) continue;
        // The map must be empty when a parse starts, because ids left from an earlier parse count
        // as duplicates as well. A duplicate ends the parse; the entries added before it stay.
        if (translations.count(id)) {
            Log::Error("Localization error: Your Resources/Strings.txt file has a duplicate element: " + id +
                       ".  Each id must be unique." + Where());
            return;
        }
        translations.emplace(std::move(id), withLineBreaks(cells[static_cast<size_t>(translationIdx)]));
    }
}

std::string StringsTolvane::Get(const std::string& keyword) {
    // Called for its effect: on first use it creates the component, and with it loads the texts.
    Instance();
    auto it = translations.find(keyword);
    if (it != translations.end()) return it->second;
    Log::Error("Localization error: Could not find id key for requested keyword: \"" + keyword + "\"");
    return kMissing;
}

bool StringsTolvane::CheckIfEnglish() { return Device::Language() == SystemLanguage::English; }

// True when the language is in capslockBlackList. It looks at the override or the device language
// directly, not at ChosenLanguage, so the unification and China rules play no part. Without an
// instance the answer is false.
bool StringsTolvane::CheckIfNotCapsLockText() {
    StringsTolvane* s = Instance();
    if (!s) return false;
    SystemLanguage l = s->overrideDeviceLanguage ? s->languageOverride : Device::Language();
    for (SystemLanguage b : s->capslockBlackList)
        if (b == l) return true;
    return false;
}

}  // namespace sk::game
