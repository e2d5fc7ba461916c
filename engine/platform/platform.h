// The platform's settings for this run: where the user data and the read-only data folder are,
// the device language override, forced offline, and how the ad SDK stand-in behaves. main()
// fills them from the command line before boot; everything in engine/platform reads them here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sk {

// How the local ad SDK serves: no SDK at all, always fill, never fill, or network down.
enum class AdsMode { Off, Fill, NoFill, Offline };

std::optional<AdsMode> ParseAdsMode(std::string_view text);
const char* AdsModeName(AdsMode mode);

struct PlatformSettings {
    std::string dataDir;     // user data: prefs.sqlite3, analytics.jsonl; empty: none (kept in memory, not written)
    std::string assetsDir;   // the read-only data folder
    std::string language;    // device language name ("Korean") or locale ("ko_KR"); empty: environment
    bool offline = false;    // network reported unreachable
    AdsMode ads = AdsMode::Fill;
    bool window = false;     // a player watches a window: full-screen ads wait for their close button
};

class Platform {
public:
    // Replaces the settings. The key-value store reopens in the new data folder at its next use.
    static void Configure(const PlatformSettings& settings);
    static const PlatformSettings& Settings();

    static const std::string& DataDir();
    static const std::string& AssetsDir();
    static const std::string& LanguageSetting();
    static bool Offline();
    static AdsMode Ads();
};

}  // namespace sk
