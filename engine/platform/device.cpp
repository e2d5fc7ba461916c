/*
 * Answers what the game asks of the machine: its language, whether a network is up, and the
 * opening of links. The language comes from the player's setting or the environment, as a name or
 * a locale string, and both end in the same enum through the two tables below. Links pass a filter
 * before they reach an installed opener function, a browser tab or a detached system process. The
 * audio pause is only forwarded to the audio output.
 */
#include "engine/platform/device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <thread>

#include "engine/base/log.h"
#include "engine/platform/audio.h"
#include "engine/platform/platform.h"
#include "engine/platform/web_page.h"

extern char** environ;

namespace sk {
namespace {

// Indexed by the enum's numeric value, so the order must follow SystemLanguage exactly. The 43
// entries are 0 to 42, the bound that LanguageName and LanguageFromName repeat; a new language has
// to change all three.
constexpr const char* kNames[] = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech",
    "Danish", "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek",
    "Hebrew", "Hungarian", "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian",
    "Lithuanian", "Norwegian", "Polish", "Portuguese", "Romanian", "Russian", "SerboCroatian",
    "Slovak", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese",
    "ChineseSimplified", "ChineseTraditional", "Unknown",
};

struct Code {
    const char* code;
    SystemLanguage language;
};
// Keys are lower case because the lookup lowers the locale first. Chinese has no entry here: its
// script depends on the region, which LanguageFromLocale handles before it searches this table.
constexpr Code kCodes[] = {
    {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic}, {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech}, {"da", SystemLanguage::Danish}, {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English}, {"et", SystemLanguage::Estonian}, {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish}, {"fr", SystemLanguage::French}, {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek}, {"he", SystemLanguage::Hebrew}, {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian}, {"is", SystemLanguage::Icelandic}, {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian}, {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean}, {"lv", SystemLanguage::Latvian}, {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian}, {"nb", SystemLanguage::Norwegian}, {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish}, {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian}, {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian}, {"es", SystemLanguage::Spanish}, {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai}, {"tr", SystemLanguage::Turkish}, {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

std::function<bool(const std::vector<std::string>&)>& opener() {
    static std::function<bool(const std::vector<std::string>&)> f;
    return f;
}

#ifndef __EMSCRIPTEN__
// Runs the command found on PATH with its arguments passed as they are, so no shell interprets the
// characters of a link. True means that the process started, not that the link opened.
bool spawnDetached(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The detached thread below does the waiting, since waitpid would block the caller until the
    // opener exits.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    // Reap the opener when it exits, so that it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}
#endif

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

const char* LanguageName(SystemLanguage language) {
    auto i = static_cast<int>(language);
    return i >= 0 && i <= 42 ? kNames[i] : "Unknown";
}

// The match is exact, case included: "Korean" is found, while "korean" gives nullopt.
std::optional<SystemLanguage> LanguageFromName(std::string_view name) {
    for (int i = 0; i <= 42; ++i)
        if (name == kNames[i]) return static_cast<SystemLanguage>(i);
    return std::nullopt;
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
    // "ko_KR.UTF-8@euro" → language "ko", region "kr".
    std::string_view base = locale.substr(0, locale.find_first_of(".@"));
    // The encoding is cut off first, so "C.UTF-8" counts as "C" too.
    if (base == "C" || base == "POSIX") return SystemLanguage::English;
    size_t sep = base.find_first_of("_-");
    std::string lang = lower(base.substr(0, sep));
    std::string rest = sep == std::string_view::npos ? "" : lower(base.substr(sep + 1));
    if (lang == "zh") {
        // "zh_TW.UTF-8" leaves "tw", and "zh-Hant-HK" leaves "hant-hk", which only the search for
        // "hant" catches. A plain "zh" is taken as simplified.
        if (rest.find("hant") != std::string::npos || rest == "tw" || rest == "hk" || rest == "mo")
            return SystemLanguage::ChineseTraditional;
        return SystemLanguage::ChineseSimplified;
    }
    for (const auto& c : kCodes)
        if (lang == c.code) return c.language;
    return SystemLanguage::Unknown;
}

namespace Device {

// Looks for an interface other than loopback that is up and running; no host is contacted, so true
// does not promise that a server answers. A failed query counts as no network.
bool IsNetworkReachable() {
    if (Platform::Offline()) return false;
#ifdef __EMSCRIPTEN__
    return WebPage::Online();
#endif
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr) continue;
        unsigned flags = a->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
            up = true;
            break;
        }
    }
    freeifaddrs(list);
    return up;
}

void SetAudioPaused(bool paused) { Audio::SetPaused(paused); }
bool AudioPaused() { return Audio::Paused(); }

bool OpenURL(const std::string& url) {
    std::string scheme = lower(url.substr(0, url.find(':')));
    bool allowed = (scheme == "http" || scheme == "https" || scheme == "market") &&
                   url.find("://") == scheme.size() && url.size() > scheme.size() + 3;
    // The unsigned cast keeps bytes from 0x80 up, as in UTF-8 text, from looking negative and
    // being refused as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) allowed = false;
    if (!allowed) {
        Log::Warning("OpenURL: refused a link that is not http, https or market: " + url);
        return false;
    }
    std::string target = url;
    if (scheme == "market") {
        // market://details?id=X has no handler on a desktop; its web page does the same job.
        target = "https://play.google.com/store/apps/" + url.substr(std::string("market://").size());
    }
    std::vector<std::string> argv{"xdg-open", target};
#ifdef __EMSCRIPTEN__
    // In the browser a link opens in a new tab.
    bool ok = opener() ? opener()(argv) : WebPage::OpenTab(target);
#else
    bool ok = opener() ? opener()(argv) : spawnDetached(argv);
#endif
    if (!ok) Log::Warning("OpenURL: could not start the system opener for " + target);
    return ok;
}

// An installed function replaces the real opener on every platform; setting an empty one brings
// the real opener back.
void SetUrlOpener(std::function<bool(const std::vector<std::string>&)> f) { opener() = std::move(f); }

std::string Version() { return SK_PROJECT_VERSION; }
std::string Identifier() { return "org.slingkeep.game"; }

// The first source that is set decides, even if it maps to Unknown; later ones are not tried then.
SystemLanguage Language() {
    const std::string& setting = Platform::LanguageSetting();
    if (!setting.empty()) {
        // The setting may be a name such as "Korean" or a locale such as "ko_KR"; names are tried
        // first.
        if (auto byName = LanguageFromName(setting)) return *byName;
        return LanguageFromLocale(setting);
    }
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string_view first(list);
        // LANGUAGE is a list in order of preference: "de:en" gives German. An empty first item, as
        // in ":en", falls through to the variables below.
        first = first.substr(0, first.find(':'));
        if (!first.empty()) return LanguageFromLocale(first);
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return LanguageFromLocale(v);
    return SystemLanguage::English;
}

}  // namespace Device
}  // namespace sk
