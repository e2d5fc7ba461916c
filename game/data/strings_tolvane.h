// Localization: turns text identifiers into the words of one language, read from the strings
// file (Resources/LocalString/Strings.txt: CR line ends, tab-separated cells, a header of "id"
// and language names). One kept scene object; the file is read when the instance is created,
// so the first look-up finds it loaded. A missing identifier shows "<err-localization>".
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/device.h"
#include "engine/scene/component.h"

namespace sk::game {

class StringsTolvane : public Component {
public:
    static constexpr const char* kMissing = "<err-localization>";

    // The single instance: the registered one, else one found in the scene, else a new kept
    // object "LocalizationController (generated)".
    static StringsTolvane* Instance();

    // Loads the strings file; `selectLanguage` is not used (the device or the override decides).
    static void ParseStringsFile(SystemLanguage selectLanguage, bool isChina, const std::string& resourceFileName);
    static std::string Get(const std::string& keyword);
    static bool CheckIfEnglish();
    static bool CheckIfNotCapsLockText();
    // The language whose column is read, after the override, unification and China rules.
    SystemLanguage ChosenLanguage() const;
    // Parses strings-file text into `translations` (what ParseStringsFile does once the file
    // is read).
    void ParseText(const std::string& text);

    void Awake() override;
    void OnDestroy() override;

    static inline StringsTolvane* strings = nullptr;
    static inline std::string stringsResourceFileName = "Strings";
    static inline std::unordered_map<std::string, std::string> translations;
    // A China build forces simplified Chinese.
    static inline bool chinaBuild = false;

    bool overrideDeviceLanguage = false;
    SystemLanguage languageOverride = SystemLanguage::Arabic;
    // Languages without letter case: their labels keep a normal font style.
    std::vector<SystemLanguage> capslockBlackList{SystemLanguage::Korean, SystemLanguage::Japanese,
                                                  SystemLanguage::Chinese, SystemLanguage::ChineseSimplified,
                                                  SystemLanguage::ChineseTraditional, SystemLanguage::Thai};
    const std::vector<SystemLanguage>& CapslockBlackList() const { return capslockBlackList; }
    bool unifyChineseLanguages = false;
    int idIdx = -1;
    int translationIdx = -1;
    bool isChina = false;

private:
    // Finds the id and language columns; false when parsing cannot go on.
    bool FindColumns(const std::vector<std::string>& header, SystemLanguage language);
    static void ResetStatics();
    // The strings file that was read, where it really is; the messages keep their own wording
    // (tools match it) and add this path after it.
    std::string file_ = "Resources/LocalString/Strings.txt";
    std::string Where() const { return " (file: " + file_ + ")"; }
    Handle self_;
};

}  // namespace sk::game
