// The device: network reachability, the global audio pause, opening a link, the version and
// identifier of the application, and the device language (the 43 language names the strings
// file uses in its header).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sk {

enum class SystemLanguage {
    Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5, Chinese = 6,
    Czech = 7, Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12, Finnish = 13,
    French = 14, German = 15, Greek = 16, Hebrew = 17, Hungarian = 18, Icelandic = 19,
    Indonesian = 20, Italian = 21, Japanese = 22, Korean = 23, Latvian = 24, Lithuanian = 25,
    Norwegian = 26, Polish = 27, Portuguese = 28, Romanian = 29, Russian = 30, SerboCroatian = 31,
    Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36, Turkish = 37,
    Ukrainian = 38, Vietnamese = 39, ChineseSimplified = 40, ChineseTraditional = 41, Unknown = 42,
};

const char* LanguageName(SystemLanguage language);
// Exact language name ("Korean"), as in the strings file's header.
std::optional<SystemLanguage> LanguageFromName(std::string_view name);
// A POSIX locale or language tag: "ko_KR.UTF-8", "zh_TW", "pt-BR", "C". Unknown for anything else.
SystemLanguage LanguageFromLocale(std::string_view locale);

namespace Device {

// A network interface other than loopback is up, unless the platform is set offline.
bool IsNetworkReachable();

// The global audio pause, kept by the audio output (audio.h): every sound silenced and held.
void SetAudioPaused(bool paused);
bool AudioPaused();

// Opens an http(s) or market link with the system opener (run with an argument vector, never
// through a shell). A market link opens the store's web page. Anything else is refused with a
// log line and gives false.
bool OpenURL(const std::string& url);
// Tests replace the system opener: it receives the argument vector that would be run.
void SetUrlOpener(std::function<bool(const std::vector<std::string>& argv)> opener);

// A short buzz of the phone's motor (the browser's vibration call); a desktop has none and
// stays still. Tests replace the motor: it receives each buzz's milliseconds.
void Vibrate(int milliseconds);
void SetVibrator(std::function<void(int milliseconds)> vibrator);

std::string Version();
std::string Identifier();

// The --lang setting (a language name or a locale), else the locale environment
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). The plain C locale counts as English.
SystemLanguage Language();

}  // namespace Device
}  // namespace sk
