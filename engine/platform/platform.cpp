/*
 * Keeps one shared PlatformSettings object for the whole process, which Configure replaces and the
 * Platform getters read, and converts ad modes to and from their text names. The getters hand out
 * references into that object, so a reference held across a later Configure shows the new values.
 */
#include "engine/platform/platform.h"

#include "engine/platform/ad_sdk.h"
#include "engine/platform/analytics_sdk.h"
#include "engine/platform/kv_store.h"

namespace sk {
namespace {
// Built at first use, so a getter called before Configure sees the defaults: assets in "assets",
// an empty data folder and ads that fill.
PlatformSettings& settings() {
    static PlatformSettings s = [] {
        PlatformSettings d;
        // No data folder until one is configured: nothing is written into the working
        // directory by a program that never says where its data goes.
        d.assetsDir = std::string("assets");
        return d;
    }();
    return s;
}
}  // namespace

// The match is exact and case-sensitive: "Fill" or an empty text gives none.
std::optional<AdsMode> ParseAdsMode(std::string_view text) {
    if (text == "off") return AdsMode::Off;
    if (text == "fill") return AdsMode::Fill;
    if (text == "nofill") return AdsMode::NoFill;
    if (text == "offline") return AdsMode::Offline;
    return std::nullopt;
}

const char* AdsModeName(AdsMode mode) {
    switch (mode) {
        case AdsMode::Off: return "off";
        case AdsMode::Fill: return "fill";
        case AdsMode::NoFill: return "nofill";
        case AdsMode::Offline: return "offline";
    }
    return "fill";
}

void Platform::Configure(const PlatformSettings& s) {
    // A failed allocation throws here, before the shared settings have changed.
    PlatformSettings copy = s;
    settings() = std::move(copy);
    // Closed only after the new settings are in place, so that reopening picks up the new folder.
    Prefs::Close();
    AdSdk::Instance().ApplyMode(s.ads);
}

const PlatformSettings& Platform::Settings() { return settings(); }
const std::string& Platform::DataDir() { return settings().dataDir; }
const std::string& Platform::AssetsDir() { return settings().assetsDir; }
const std::string& Platform::LanguageSetting() { return settings().language; }
bool Platform::Offline() { return settings().offline; }
AdsMode Platform::Ads() { return settings().ads; }

}  // namespace sk
